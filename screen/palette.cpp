// Registers 0..13 take the palette's EGA colour values; 14 and 15 are never set.
#include "screen/palette.h"
#include "io/input.h"
#include "io/platform.h"
#include "screen/layout.h"
#include "settings/settings.h"
#include "shell/messages.h"

const uint8_t PaletteTable[8][14] = {
    {7, 63, 14, 62, 10, 14, 60, 28, 46, 31, 63, 35, 8, 55},  // Magyar
    {7, 2, 16, 31, 46, 63, 15, 10, 54, 2, 23, 42, 8, 2},     // Ezsterhazy
    {7, 3, 1, 62, 63, 21, 42, 49, 43, 46, 31, 15, 8, 3},     // Danube
    {7, 44, 11, 14, 23, 3, 46, 28, 21, 63, 39, 21, 8, 44},   // Gipsy
    {7, 63, 10, 63, 60, 35, 14, 20, 39, 23, 55, 46, 8, 63},  // Budapest
    {7, 60, 12, 31, 10, 55, 39, 56, 15, 14, 63, 15, 8, 60},  // Hapsburg
    {7, 3, 1, 62, 14, 21, 23, 17, 43, 46, 63, 3, 8, 10},     // Malev
    {7, 60, 11, 46, 62, 60, 42, 28, 14, 31, 63, 42, 8, 60},  // Hungary
};
PaletteType ActivePalette;

namespace {

// A registration refused: what and the library's message, exit code 1.
[[noreturn]] void ReportRegistration(const char* what) {
  WriteConsole(std::string(what) + ": " + GraphErrorMsg(GraphResult()));
  TerminateProgram(1);
}

}  // namespace

void BuildPalette(int palette) {
  if (palette < 1 || palette > 8) palette = 1;
  ActivePalette.size = 14;
  for (int i = 0; i < 14; i++) ActivePalette.colors[i] = static_cast<int8_t>(PaletteTable[palette - 1][i]);
}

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
  Settings.PaletteNumber = static_cast<int16_t>(Settings.PaletteNumber >= 8 ? 1 : Settings.PaletteNumber + 1);
  BuildPalette(Settings.PaletteNumber);
  SetAllPalette(ActivePalette);
}
