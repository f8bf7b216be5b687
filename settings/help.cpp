// The help viewer. Its file is read once per language between switches; a
// page turn, from a key or from one of the three buttons, goes through
// LastKey and KeyExtended, so that a press beside the buttons repeats the
// last button's command.
#include "settings/help.h"
#include "io/files.h"
#include "io/input.h"
#include "screen/graph/graph.h"
#include "screen/layout.h"
#include "screen/menuscreen.h"
#include "shell/messages.h"
#include <algorithm>

HelpState Help;

namespace {

constexpr uint8_t PgUpKey = 0x49, PgDnKey = 0x51, EnterKey = 0x0D;

// A press strictly inside one of the bottom strip's buttons stores its
// command; a press anywhere else leaves the last one in place.
void TakeButtonPress() {
  WaitMousePress();
  if (!(Y(392) < Input.MouseY && Input.MouseY < Y(408))) return;
  static constexpr struct { int left, right; uint8_t command; } Buttons[3] = {
      {230, 320, PgUpKey}, {355, 445, PgDnKey}, {480, 570, EnterKey}};
  for (const auto& b : Buttons)
    if (X(b.left) < Input.MouseX && Input.MouseX < X(b.right)) {
      Input.KeyExtended = true;
      Input.LastKey = b.command;
    }
}

void TurnPage(int step) {
  int page = Help.HelpPage + step;
  if (page < 1 || page > HelpPages) return;
  Help.HelpPage = page;
  DrawBodyArea();
  ShowHelpPage();
}

void PageLoop() {
  do {
    if (Input.MousePresent)
      TakeButtonPress();
    else
      Input.LastKey = ReadKeyCode();
    if (Input.KeyExtended && Input.LastKey == PgUpKey) TurnPage(-1);
    if (Input.KeyExtended && Input.LastKey == PgDnKey) TurnPage(1);
  } while (Input.LastKey != EnterKey);
}

}  // namespace

void DecodeHelpText(const std::vector<uint8_t>& bytes, HelpPagesText& text) {
  const size_t end = static_cast<size_t>(std::find(bytes.begin(), bytes.end(), 0x1A) - bytes.begin());
  size_t pos = 0;
  for (auto& page : text)
    for (std::string& line : page) {
      line.clear();
      for (; pos < end && bytes[pos] != '\r'; pos++)
        if (line.size() < HelpLineWidth) line += static_cast<char>(bytes[pos] - (line.size() + 1));
      if (pos < end && bytes[pos] == '\r') pos++;
      if (pos < end && bytes[pos] == '\n') pos++;
    }
}

void LoadHelp() {
  std::vector<uint8_t> bytes;
  int status = OpenAndReadFile(Text(MsgHelpFile), false, bytes);
  Help.HelpLoaded = true;
  Help.HelpAvailable = status == IoOk;
  if (Help.HelpAvailable) DecodeHelpText(bytes, Help.HelpText);
}

// Left-aligned, vertically centred text is in force.
void ShowHelpPage() {
  for (int i = 1; i <= HelpPageLines; i++) OutTextXY(X(210), Y(140 + 12 * i), Help.HelpText[Help.HelpPage - 1][i - 1]);
}

void HelpViewer() {
  if (!Help.HelpLoaded) LoadHelp();
  DrawHeadingStrip(Text(MsgHelpHeading));
  DrawBodyArea();
  DrawBottomStrip(false);
  SetTextJustify(LeftText, CenterText);
  if (Help.HelpAvailable) {
    Help.HelpPage = 1;
    ShowHelpPage();
    PageLoop();
  } else {
    OutTextXY(X(210), Y(155), Text(MsgHelpMissing));
    WaitClickOrKey();
  }
  Input.LastKey = 1;
  DrawBottomStrip(true);
  DrawMainMenu();
}
