// The options screen: six rows (four options, save, back to the menu), each
// option's value right-aligned at X(545) and redrawn in its band over a solid
// colour-10 fill. The language switch writes the new language at once and
// redraws the title screen's texts in it.
#include "settings/options.h"
#include "io/input.h"
#include "io/keycodes.h"
#include "io/platform.h"
#include "screen/boxes.h"
#include "screen/graph/graph.h"
#include "screen/graph/text.h"
#include "screen/layout.h"
#include "screen/menuscreen.h"
#include "screen/palette.h"
#include "settings/help.h"
#include "settings/settings.h"
#include "shell/messages.h"

namespace {

// The rows' y: board size, colours, palette, sound, save, menu.
constexpr int RowY[6] = {160, 200, 240, 280, 320, 360};
constexpr Msg OptionNames[5] = {MsgOptBoard, MsgOptDominoes, MsgOptPalette, MsgOptSound, MsgOptSave};
// The mouse form's buttons: 8 design units above and below each row.
constexpr DesignBox RowButtons[6] = {{340, 152, 460, 168}, {340, 192, 460, 208}, {340, 232, 460, 248},
                                     {340, 272, 460, 288}, {340, 312, 460, 328}, {340, 352, 460, 368}};

// What the value redraws need: right-aligned text and the body's fill.
void SetValueStyle() {
  SetTextJustify(RightText, CenterText);
  SetFillStyle(1, 10);
}

void DrawValue(int row, const std::string& name) { OutTextXY(X(545), Y(RowY[row]), name); }

void RedrawValue(int row, const std::string& name) {
  Bar(X(462), Y(RowY[row] - 15), X(545), Y(RowY[row] + 15));
  DrawValue(row, name);
}

// The settings strip shows board size and colours; it changes the style.
void RedrawSettingsStrip() {
  DrawBottomStrip(true);
  SetValueStyle();
}

void DrawRows() {
  if (Input.MousePresent) {
    SetTextJustify(CenterText, CenterText);
    for (int row = 0; row < 6; row++) {
      FilledBox(13, RowButtons[row]);
      std::string label = row == 5 ? std::string("Menu") : Text(OptionNames[row]);
      if (row < 4) label += " \x1A";
      OutTextXY(X(400), Y(RowY[row]), label);
    }
    return;
  }
  SetTextJustify(LeftText, CenterText);
  for (int row = 0; row < 6; row++) {
    std::string label = row == 5 ? std::string("9 - Menu") : std::to_string(row + 1) + " - " + Text(OptionNames[row]);
    if (row < 4) label += ":";
    OutTextXY(X(290), Y(RowY[row]), label);
  }
}

// Runs the row's action; false for the row that leaves the screen.
bool ActOnRow(int row) {
  switch (row) {
    case 0: CycleBoardSize(); break;
    case 1: CycleColourLevel(); break;
    case 2: CyclePalette(); break;
    case 3: ToggleSound(); break;
    case 4: SaveSettings(); break;
    case 5: return false;
    default: break;
  }
  return true;
}

// One command: a click on a row, or a key: "1" to "5" act, Enter, Esc and
// "9" leave, every other key and every extended key is ignored. False when
// it leaves the screen.
bool OptionCommand() {
  uint8_t key = 0;
  OfferTargets(ButtonTargets(RowButtons, 6));
  if (WaitCommand(key) == InputEvent::Click) return ActOnRow(PressedBox(RowButtons, 6));
  Input.LastKey = key;
  if (Input.KeyExtended) return true;
  if (key == KeyEnter || key == KeyEsc || key == '9') return false;
  if (key >= '1' && key <= '5') ActOnRow(key - '1');
  return true;
}

}  // namespace

void CycleBoardSize() {
  Settings.BoardSize = static_cast<int16_t>(Settings.BoardSize >= 3 ? 1 : Settings.BoardSize + 1);
  RedrawValue(0, BoardSizeName(Settings.BoardSize));
  RedrawSettingsStrip();
  ComputeBoardGeometry();
  TellNextGame(Settings.BoardSize, Settings.ColourCount);
}

void CycleColourLevel() {
  Settings.ColourLevel = static_cast<int16_t>(Settings.ColourLevel >= 3 ? 1 : Settings.ColourLevel + 1);
  Settings.ColourCount = static_cast<int16_t>(Settings.ColourLevel + 3);
  RedrawValue(1, ColourCountName(Settings.ColourLevel));
  RedrawSettingsStrip();
  TellNextGame(Settings.BoardSize, Settings.ColourCount);
}

void CyclePalette() {
  NextPalette();
  RedrawValue(2, PaletteName(Settings.PaletteNumber));
}

void ToggleSound() {
  Settings.SoundOn = Settings.SoundOn == 0 ? 1 : 0;
  RedrawValue(3, OnOffName(Settings.SoundOn));
}

void OptionsScreen() {
  DrawHeadingStrip(Text(Input.MousePresent ? MsgOptionsMouse : MsgOptionsKeys));
  DrawBodyArea();
  SetColor(12);
  DrawRows();
  SetValueStyle();
  DrawValue(0, BoardSizeName(Settings.BoardSize));
  DrawValue(1, ColourCountName(Settings.ColourLevel));
  DrawValue(2, PaletteName(Settings.PaletteNumber));
  DrawValue(3, OnOffName(Settings.SoundOn));
  while (OptionCommand()) {
  }
  // The key that closed the screen must not act in the main menu.
  Input.LastKey = 1;
  DrawMainMenu();
}

void SwitchLanguage() {
  Help.HelpLoaded = false;
  StoreSwitchedLanguage();
  DrawSubtitleStrip(Text(MsgSubtitle));
  DrawBottomStrip(true);
  DrawMainMenu();
}
