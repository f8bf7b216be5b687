// Every filled rectangle is a Bar3D outlined in colour 12; texts are centred
// in the 8 x 8 font unless a step says otherwise.
#include "screen/menuscreen.h"
#include "game/tiles.h"
#include "io/input.h"
#include "io/platform.h"
#include "screen/boxes.h"
#include "screen/graph/graph.h"
#include "screen/graph/text.h"
#include "screen/layout.h"
#include "settings/settings.h"
#include "shell/messages.h"

const DesignBox MainMenuButtons[7] = {{340, 153, 460, 169}, {340, 186, 460, 202}, {340, 219, 460, 235},
                                      {340, 252, 460, 268}, {340, 285, 460, 301}, {340, 318, 460, 334},
                                      {340, 351, 460, 367}};
const DesignBox HelpButtons[3] = {{230, 392, 320, 408}, {355, 392, 445, 408}, {480, 392, 570, 408}};

namespace {

struct TitleTile { int column, row, top, right, bottom, left; };
constexpr TitleTile TitleTiles[22] = {
    {1, 2, 4, 5, 6, 9},   {2, 2, 6, 5, 6, 5},   {3, 2, 4, 4, 6, 5},   {3, 3, 6, 9, 9, 4},
    {2, 3, 6, 4, 9, 4},   {4, 3, 4, 5, 6, 9},   {3, 4, 9, 5, 4, 5},   {1, 9, 9, 5, 4, 5},
    {2, 9, 6, 5, 6, 5},   {3, 9, 9, 4, 6, 5},   {2, 10, 6, 4, 6, 5},  {7, 5, 6, 4, 6, 5},
    {6, 5, 6, 5, 9, 9},   {8, 1, 6, 4, 4, 9},   {9, 1, 6, 4, 4, 4},   {4, 7, 6, 4, 4, 4},
    {23, 2, 6, 9, 5, 5},  {23, 3, 5, 9, 4, 5},  {13, 10, 5, 9, 4, 5}, {13, 11, 4, 5, 6, 9},
    {12, 11, 5, 9, 4, 5}, {6, 9, 6, 6, 4, 6},
};

}  // namespace

void DrawStrokedTitle(int x, int y, const std::string& text) {
  SetTextStyle(GothicFont, 0, 3);
  SetUserCharSize(13, 8, 17, 16);
  SetTextJustify(CenterText, CenterText);
  SetColor(10);
  OutTextXY(x, y, text);
  SetColor(12);
  SetTextStyle(DefaultFont, 0, 1);
}

void DrawTitleTiles() {
  TakePreferences();
  ClearViewPort();
  for (const TitleTile& t : TitleTiles) DrawTile(t.column, t.row, MakeTile(t.top, t.right, t.bottom, t.left), false);
}

void DrawTitleBanner(const std::string& text) {
  FilledBox(7, 200, 60, 600, 100);
  DrawStrokedTitle(X(403), Layout.DetectedDriver == VgaDriver ? 75 : 53, text);
}

void DrawSubtitleStrip(const std::string& text) {
  SetTextJustify(CenterText, CenterText);
  FilledBox(10, 200, 100, 600, 120);
  OutTextXY(X(403), Y(110), text);
}

void DrawHeadingStrip(const std::string& text) {
  TakePreferences();
  SetTextJustify(CenterText, CenterText);
  FilledBox(7, 200, 120, 600, 140);
  OutTextXY(X(403), Y(130), text);
}

void DrawBodyArea() { FilledBox(10, 200, 140, 600, 380); }

void DrawBottomStrip(bool showSettings) {
  SetTextJustify(CenterText, CenterText);
  FilledBox(7, 200, 380, 600, 420);
  if (showSettings) {
    OutTextXY(X(403), Y(390), Text(MsgBoardIs) + BoardSizeName(Settings.BoardSize));
    OutTextXY(X(403), Y(410), Text(MsgDominoesOf) + ColourCountName(Settings.ColourLevel));
  } else if (Input.MousePresent) {
    FilledBox(13, HelpButtons[0]);
    OutTextXY(X(275), Y(400), Text(MsgLastPage));
    FilledBox(13, HelpButtons[1]);
    OutTextXY(X(400), Y(400), Text(MsgNextPage));
    FilledBox(13, HelpButtons[2]);
    OutTextXY(X(525), Y(400), "Menu");
  } else {
    OutTextXY(X(400), Y(400), HelpKeyLegend);
  }
}

void DrawTitleScreen() {
  DrawTitleBanner("KORVALE");
  DrawSubtitleStrip(Text(MsgSubtitle));
  DrawBottomStrip(true);
}

void DrawMainMenu() {
  static constexpr Msg Items[7] = {MsgMenuHelp,     MsgMenuConfigure, MsgMenuGallery, MsgMenuStart,
                                   MsgMenuLanguage, MsgMenuMouseOff,  MsgMenuQuit};
  DrawHeadingStrip(Text(MsgMainMenu));
  DrawBodyArea();
  if (Input.MousePresent) {
    SetTextJustify(CenterText, CenterText);
    for (int i = 0; i < 7; i++) {
      FilledBox(13, MainMenuButtons[i]);
      OutTextXY(X(400), Y((MainMenuButtons[i].top + MainMenuButtons[i].bottom) / 2), Text(Items[i]));
    }
    return;
  }
  static constexpr const char* Keys[6] = {"1 - ", "2 - ", "3 - ", "4 - ", "5 - ", "9 - "};
  static constexpr Msg KeyItems[6] = {MsgMenuHelp,  MsgMenuConfigure, MsgMenuGallery,
                                      MsgMenuStart, MsgMenuLanguage,  MsgMenuQuit};
  SetTextJustify(LeftText, CenterText);
  for (int i = 0; i < 6; i++) OutTextXY(X(350), Y(160 + 40 * i), Keys[i] + Text(KeyItems[i]));
}
