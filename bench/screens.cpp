#include "bench/screens.h"
#include "game/tiles.h"
#include "screen/gamescreen.h"
#include "screen/graph/graph.h"
#include "screen/layout.h"
#include "screen/palette.h"
#include "settings/settings.h"

void StartBigBoard() {
  StartGraphics();
  Settings.BoardSize = 3;
  Settings.ColourCount = 6;
  ComputeBoardGeometry();
  ClearViewPort();
}

void DrawLargestGameScreen() {
  ClearViewPort();
  DrawBoardFrame();
  DrawBoardGrid();
  DrawSidePanel();
  DrawCommandBar();
  DrawPanelValues();
  for (int row = 1; row <= Layout.BoardRows; row++)
    for (int column = 1; column <= Layout.BoardColumns; column++)
      DrawTile(column, row, MakeTile(4, 5, 6, 9 - (row + column) % 3), false);
}
