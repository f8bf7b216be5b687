// The help viewer. Its file is read once per language between switches; a
// page turn, from a key or from one of the three buttons, goes through
// LastKey and KeyExtended, so that a press beside the buttons repeats the
// last button's command.
#include "settings/help.h"
#include "io/files.h"
#include "io/input.h"
#include "io/keycodes.h"
#include "screen/graph/graph.h"
#include "screen/layout.h"
#include "screen/menuscreen.h"
#include "shell/messages.h"
#include <algorithm>

HelpState Help;

namespace {

// A key is the command itself; a press strictly inside one of the bottom
// strip's buttons stores its command, and a press anywhere else leaves the
// last one in place.
void TakeCommand() {
  static constexpr uint8_t Commands[3] = {ScanPgUp, ScanPgDn, KeyEnter};
  uint8_t key = 0;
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
  int status = OpenAndReadSearchedFile(Text(MsgHelpFile), bytes);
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
