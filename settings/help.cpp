// The help viewer. Its file is read once per language between switches; a
// page turn, from a key or from one of the three buttons, goes through
// LastKey and KeyExtended, so that a press beside the buttons repeats the
// last button's command.
#include "settings/help.h"
#include "io/files.h"
#include "io/input.h"
#include "io/keycodes.h"
#include "screen/graph/graph.h"
#include "screen/graph/text.h"
#include "screen/layout.h"
#include "screen/menuscreen.h"
#include "shell/messages.h"

HelpState Help;

namespace {

// A key is the command itself; a press strictly inside one of the bottom
// strip's buttons stores its command, and a press anywhere else leaves the
// last one in place.
void TakeCommand() {
  static constexpr uint8_t Commands[3] = {ScanPgUp, ScanPgDn, KeyEnter};
  uint8_t key = 0;
  OfferTargets(ButtonTargets(HelpButtons, 3));
  if (WaitCommand(key) == InputEvent::Key) {
    Input.LastKey = key;
    return;
  }
  const int button = PressedBox(HelpButtons, 3);
  if (button < 0) return;
  Input.KeyExtended = true;
  Input.LastKey = Commands[button];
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
    TakeCommand();
    if (Input.KeyExtended && Input.LastKey == ScanPgUp) TurnPage(-1);
    if (Input.KeyExtended && Input.LastKey == ScanPgDn) TurnPage(1);
  } while (Input.LastKey != KeyEnter);
}

}  // namespace

void StartHelpText(HelpReader& reader, HelpPagesText& text) {
  reader = HelpReader();
  for (auto& page : text)
    for (std::string& line : page) line.clear();
}

bool ReadHelpText(HelpReader& reader, HelpPagesText& text, const uint8_t* bytes, size_t size) {
  for (size_t i = 0; i < size && !reader.done; i++) {
    const uint8_t b = bytes[i];
    const bool skipped = reader.afterReturn && b == '\n';
    reader.afterReturn = false;
    if (skipped) continue;
    if (b == 0x1A) {
      reader.done = true;
    } else if (b == '\r') {
      reader.afterReturn = true;
      if (++reader.line == HelpPageLines) {
        reader.line = 0;
        reader.done = ++reader.page == HelpPages;
      }
    } else {
      std::string& line = text[reader.page][reader.line];
      if (line.size() < HelpLineWidth) line += static_cast<char>(b - (line.size() + 1));
    }
  }
  return !reader.done;
}

void DecodeHelpText(const std::vector<uint8_t>& bytes, HelpPagesText& text) {
  HelpReader reader;
  StartHelpText(reader, text);
  ReadHelpText(reader, text, bytes.data(), bytes.size());
}

// Reads the file a chunk at a time, only as far as the pages go.
void LoadHelp() {
  GameFile file;
  std::string name;
  Help.HelpLoaded = true;
  Help.HelpAvailable = OpenSearchedFile(Text(MsgHelpFile), file, name) == IoOk;
  if (!Help.HelpAvailable) return;
  HelpReader reader;
  StartHelpText(reader, Help.HelpText);
  uint8_t chunk[4096];
  for (long n = 1; n > 0;) {
    n = ReadGameFile(file, chunk, sizeof chunk);
    if (n < 0) RuntimeError(IoReadError, name);
    if (!ReadHelpText(reader, Help.HelpText, chunk, static_cast<size_t>(n))) break;
  }
  CloseGameFile(file);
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
