// Positions are design values; every filled rectangle is a Bar3D outlined in
// colour 12, every area cleared with a plain Bar.
#include "screen/gamescreen.h"
#include "game/board.h"
#include "game/scoring.h"
#include "io/input.h"
#include "io/platform.h"
#include "records/records.h"
#include "screen/boxes.h"
#include "screen/graph/graph.h"
#include "screen/graph/text.h"
#include "screen/layout.h"
#include "screen/menuscreen.h"
#include "screen/number.h"
#include "shell/messages.h"

const DesignBox GameButtons[GameButtonCount] = {{358, 455, 428, 471}, {445, 455, 515, 471}, {532, 455, 602, 471},
                                                 {345, 126, 375, 142}, {421, 126, 451, 142}, {360, 175, 436, 191},
                                                 {360, 204, 436, 220}};

namespace {

void ButtonBox(GameButton button) {
  FilledBox(13, GameButtons[button]);
}

void TextAt(int x, int y, const std::string& text) { OutTextXY(X(x), Y(y), text); }

struct PanelLabel { Msg message; int x, y; };

// The labels of the tiles box; "Total:" stands above them in both languages.
constexpr PanelLabel TileLabels[5] = {
    {MsgPlayed, 346, 343}, {MsgPassed, 346, 365}, {MsgLeft, 346, 387}, {MsgFines, 346, 409}, {MsgMirrored, 346, 432}};
constexpr PanelLabel FitLabels[5] = {
    {MsgFitsNone, 476, 320}, {MsgSingle, 476, 348}, {MsgDouble, 476, 376}, {MsgTriple, 476, 404}, {MsgKorvales, 476, 432}};

// The legend's key letters: in the hint colour; with clear hints, where the
// letters share the words' colour, underlined as well.
void DrawKeyLetters(const std::string& keys) {
  SetColor(HintColour());
  TextAt(346, 217, keys);
  if (!Preferences.clearHints) return;
  std::string marks = keys;
  for (char& c : marks)
    if (c != ' ') c = '_';
  TextAt(346, 217, marks);
}

}  // namespace

int HintColour() { return Preferences.clearHints ? 12 : 1; }

void DrawBoardFrame() {
  SetLineStyle(0, 0, 1);
  SetColor(12);
  Rectangle(Layout.BoardLeft, Layout.BoardTop, Layout.BoardRight, Layout.BoardBottom);
  Rectangle(Layout.BoardLeft + 1, Layout.BoardTop + 1, Layout.BoardRight - 1, Layout.BoardBottom - 1);
}

void DrawBoardGrid() {
  const ScreenLayoutState& L = Layout;
  SetColor(12);
  SetTextJustify(CenterText, CenterText);
  for (int c = 1; c <= L.BoardColumns; c++) {
    const int x = L.BoardLeft + 1 + (L.CellWidth + 1) * c;
    Line(x, L.BoardTop + 2, x, L.BoardBottom - 2);
    if (Input.MousePresent) continue;
    const std::string letter(1, static_cast<char>(64 + c));
    const int lx = L.BoardLeft - X(12) + (L.CellWidth + 1) * c;
    OutTextXY(lx, L.BoardTop - Y(5), letter);
    OutTextXY(lx, L.BoardBottom + Y(8), letter);
  }
  for (int r = 1; r <= L.BoardRows; r++) {
    const int y = L.BoardTop + 1 + (L.CellHeight + 1) * r;
    Line(L.BoardLeft + 2, y, L.BoardRight - 2, y);
    if (Input.MousePresent) continue;
    const std::string digit(1, static_cast<char>(47 + r));
    const int ly = L.BoardTop - Y(18) + (L.CellHeight + 1) * r;
    OutTextXY(L.BoardLeft - X(7), ly, digit);
    OutTextXY(L.BoardRight + X(7), ly, digit);
  }
}

void DrawSidePanel() {
  FilledBox(10, 340, 39, 456, 230);
  FilledBox(10, 340, 290, 456, 441);
  FilledBox(10, 470, 39, 620, 230);
  FilledBox(10, 470, 290, 620, 441);
  FilledBox(11, 340, 39, 456, 59);
  FilledBox(11, 340, 290, 456, 310);
  FilledBox(11, 470, 39, 620, 59);
  FilledBox(11, 470, 290, 620, 310);
  FilledBox(11, 470, 145, 620, 165);

  SetTextJustify(CenterText, CenterText);
  TextAt(397, 49, Text(MsgNewDomino));
  TextAt(397, 300, Text(MsgDominoes));
  TextAt(545, 49, Text(MsgScore));
  TextAt(545, 300, Text(MsgFits));

  SetTextJustify(LeftText, CenterText);
  TextAt(346, 320, "Total:");
  for (const PanelLabel& label : TileLabels) {
    if (label.message == MsgFines) Line(X(340), Y(398), X(456), Y(398));
    TextAt(label.x, label.y, Text(label.message));
  }
  for (const PanelLabel& label : FitLabels) TextAt(label.x, label.y, Text(label.message));
  TextAt(476, 183, Text(MsgGlobal));
  TextAt(476, 209, Text(MsgMatch));

  SetTextJustify(CenterText, CenterText);
  if (Input.MousePresent) {
    ButtonBox(ButtonTurnLeft);
    TextAt(360, 135, "\x1B");
    ButtonBox(ButtonTurnRight);
    TextAt(436, 135, "\x1A");
    ButtonBox(ButtonPass);
    ButtonBox(ButtonMirror);
    TextAt(398, 183, Text(MsgPass));
    TextAt(398, 212, Text(MsgMirror));
  } else {
    SetColor(HintColour());
    TextAt(397, 135, "\x1B      \x1A");
    SetColor(12);
    SetTextJustify(LeftText, CenterText);
    TextAt(346, 177, Text(MsgColumn));
    TextAt(346, 197, Text(MsgRow));
    // The key letters in the hint colour, the rest of the words in colour 12 over them.
    DrawKeyLetters(Text(MsgLegendKeys));
    SetColor(12);
    TextAt(346, 217, Text(MsgLegendRest));
  }
  SetColor(12);
  SetTextJustify(CenterText, CenterText);
  TextAt(397, 135, Text(MsgTurn));

  FilledBox(11, 340, 145, 456, 165);
  TextAt(397, 155, Text(MsgPlay));
  TextAt(545, 155, Text(MsgRecords));

  FilledBox(7, 340, 240, 620, 280);
  DrawStrokedTitle(X(485), Layout.DetectedDriver == VgaDriver ? 254 : 184, "KORVALE");
}

void DrawPanelValues() {
  const GameCounters& n = Board.Counters;
  SetColor(12);
  SetTextJustify(RightText, CenterText);
  ClearArea(10, 420, 311, 455, 396);
  ClearArea(10, 420, 400, 455, 440);
  ClearArea(10, 590, 311, 619, 440);
  const int32_t tileValues[6] = {Layout.DealSize, n.Played, n.Passed, n.Left, n.Fines, n.Mirrored};
  ShowNumber(X(450), Y(320), tileValues[0]);
  for (int i = 0; i < 5; i++) ShowNumber(X(450), Y(TileLabels[i].y), tileValues[i + 1]);
  for (int i = 0; i < 5; i++) ShowNumber(X(614), Y(FitLabels[i].y), n.Fits[i]);
  ShowNumber(X(614), Y(183), CurrentListEntry(1).score);
  ShowNumber(X(614), Y(209), CurrentMatchBest());
  ClearArea(10, 471, 60, 619, 143);
  SetTextStyle(DefaultFont, 0, 2);
  ShowNumber(X(619), Y(102), Scoring.Score);
  SetTextJustify(CenterText, CenterText);
  SetTextStyle(DefaultFont, 0, 1);
}

void DrawCommandBar() {
  SetTextJustify(CenterText, CenterText);
  FilledBox(11, 340, 451, 620, 475);
  if (Input.MousePresent) {
    ButtonBox(ButtonPalette);
    TextAt(393, 463, Text(MsgPaletteButton));
    ButtonBox(ButtonPause);
    TextAt(480, 463, Text(MsgPauseButton));
    ButtonBox(ButtonMenu);
    TextAt(567, 463, "Menu");
  } else {
    SetTextJustify(LeftText, CenterText);
    TextAt(352, 463, Text(MsgStatusKeys));
  }
}

void ShowMessageStrip(const std::string& line1, const std::string& line2) {
  SetColor(12);
  FilledBox(1, 340, 451, 620, 477);
  SetTextJustify(CenterText, CenterText);
  TextAt(480, 458, line1);
  TextAt(480, 470, line2);
  SetTextJustify(RightText, CenterText);
}

void ClearMessageStrip() { ClearArea(0, 340, 451, 620, 477); }
