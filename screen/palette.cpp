// Registers 0..13 take the palette's EGA colour values; 14 and 15 are never set.
#include "screen/palette.h"
#include "io/input.h"
#include "io/platform.h"
#include "screen/graph/text.h"
#include "screen/layout.h"
#include "screen/palettes.h"
#include "settings/settings.h"
#include "shell/messages.h"

namespace {

// A registration refused: what and the library's message, exit code 1.
[[noreturn]] void ReportRegistration(const char* what) {
  WriteConsole(std::string(what) + ": " + GraphErrorMsg(GraphResult()));
  TerminateProgram(1);
}

}  // namespace

void StartGraphics() {
  if (RegisterBGIdriver(&EgaVgaDriver) < 0) ReportRegistration("EGA/VGA");
  if (RegisterBGIfont(&GothicFontData) < 0) ReportRegistration("Gothic");
  int driver = 0, mode = 0;
  InitGraph(driver, mode, "");
  Layout.DetectedDriver = static_cast<int16_t>(driver);
  int code = GraphResult();
  if (code != grOk) {
    ClearTextScreen();
    WriteConsole(Text(MsgGraphInitError) + std::to_string(code));
    ReadKeyCode();
    TerminateProgram(0);
  }
  BuildPalette(Settings.PaletteNumber);
  SetAllPalette(ActivePalette);
  GraphResult();
  SetTextJustify(CenterText, CenterText);
  ComputeScreenLayout();
}

void NextPalette() {
  Settings.PaletteNumber = static_cast<int16_t>(Settings.PaletteNumber >= PaletteCount ? 1 : Settings.PaletteNumber + 1);
  BuildPalette(Settings.PaletteNumber);
  SetAllPalette(ActivePalette);
}
