// The gallery: one row per filled entry of the current list, and the name
// entry on the row of a new record.
#include "records/gallery.h"
#include "io/input.h"
#include "io/keycodes.h"
#include "io/platform.h"
#include "records/records.h"
#include "screen/graph/graph.h"
#include "screen/graph/text.h"
#include "screen/layout.h"
#include "screen/menuscreen.h"
#include "screen/number.h"
#include "settings/settings.h"
#include "shell/messages.h"
#include <cstdio>

NameEntryState NameEntry;

namespace {

constexpr int NameLength = 12;
constexpr int CharWidth = 8;  // one character of the 8 x 8 font at size 1
const std::string FullBlock = "\xDB";

int RowY(int place) { return Y(132 + 20 * place); }

// Day/month/year in Portuguese, month/day/year in English, two digits each.
std::string DateText(const RecordEntry& entry) {
  const bool portuguese = Settings.Language == 0;
  char text[24];
  std::snprintf(text, sizeof text, "%02u/%02u/%02u", portuguese ? entry.day : entry.month,
                portuguese ? entry.month : entry.day, static_cast<unsigned>(entry.year % 100));
  return text;
}

void DrawRow(int place, const RecordEntry& entry) {
  const int y = RowY(place);
  const int length = entry.nameLength < NameLength ? entry.nameLength : NameLength;
  OutTextXY(X(210), y, std::string(entry.name, static_cast<size_t>(length)));
  ShowNumber(X(306), y, entry.score);
  ShowNumber(X(363), y, entry.fourMatches);
  ShowNumber(X(418), y, entry.passes);
  OutTextXY(X(530), y, DateText(entry));
}

// Draws one character in the cursor's cell over a fresh field block.
void TypeCharacter(uint8_t code) {
  SetColor(11);
  OutText(FullBlock);
  MoveRel(-CharWidth, 0);
  SetColor(12);
  OutText(std::string(1, static_cast<char>(code)));
  NameEntry.NameBuffer += static_cast<char>(code);
}

// Erases the cursor and the last character; the cursor goes back one cell.
void EraseCharacter() {
  SetColor(11);
  OutText(FullBlock);
  MoveRel(-2 * CharWidth, 0);
  OutText(FullBlock);
  SetColor(12);
  MoveRel(-CharWidth, 0);
  NameEntry.NameBuffer.pop_back();
}

void StoreName() {
  RecordEntry& entry = CurrentListEntry(Records.NewEntryPlace);
  const std::string& name = NameEntry.NameBuffer;
  entry.nameLength = static_cast<uint8_t>(name.size());
  for (size_t i = 0; i < name.size(); i++) entry.name[i] = name[i];
  // Written at once, so that the record survives however the run ends.
  SaveRecords();
}

}  // namespace

void ShowGallery() {
  DrawSubtitleStrip(Text(MsgGalleryTitle));
  DrawHeadingStrip(Text(MsgGalleryHeading));
  DrawBodyArea();
  SetTextJustify(LeftText, CenterText);
  for (int place = 1; place <= 12 && CurrentListEntry(place).score != 0; place++)
    DrawRow(place, CurrentListEntry(place));
}

void ResetNameField() {
  const int y = RowY(Records.NewEntryPlace);
  SetColor(11);
  OutTextXY(X(210), y, std::string(NameLength, FullBlock[0]));
  MoveTo(X(210), y);
  SetColor(12);
  NameEntry.NameBuffer.clear();
}

void EnterName() {
  const int y = RowY(Records.NewEntryPlace);
  DiscardWaitingKeys();
  ResetNameField();
  uint8_t key = 0;
  do {
    OutText("_");
    MoveRel(-CharWidth, 0);
    AwaitTypedText(NameEntry.NameBuffer);
    key = ReadKeyCode();
    if (Input.KeyExtended) continue;
    if (key >= 0x20 && key <= 0x7A) {
      if (NameEntry.NameBuffer.size() < NameLength) TypeCharacter(key);
    } else if (key == KeyEsc) {
      ResetNameField();
    } else if (key == KeyBackspace && !NameEntry.NameBuffer.empty()) {
      EraseCharacter();
    }
  } while (key != KeyEnter || Input.KeyExtended);
  EndTypedText();

  StoreName();
  TellGameNamed(NameEntry.NameBuffer);
  // The field, the cursor and whatever stood next to them give way to the name.
  SetFillStyle(1, 10);
  Bar(X(210), y - Y(6), X(315), y + Y(6));
  SetColor(12);
  OutTextXY(X(210), y, NameEntry.NameBuffer);

  // One click or key, whichever comes first when there is a mouse.
  uint8_t any = 0;
  WaitCommand(any, true);
  Input.LastKey = 1;
}
