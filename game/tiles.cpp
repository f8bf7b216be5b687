// Tile dealing, turning, mirroring and drawing.
#include "game/tiles.h"
#include "game/board.h"
#include "io/platform.h"
#include "io/sound.h"
#include "screen/graph/graph.h"
#include "screen/layout.h"
#include "settings/settings.h"
#include <cmath>
#include <utility>

const int16_t ColourTable[7] = {0, 4, 5, 6, 9, 3, 8};
TileState Tiles;

namespace {

// The mark of each colour in play (indexed like ColourTable, entry 0 unused):
// 5 x 5 pixels, one string a row, '#' drawn in the outline's colour 12. Dot,
// ring, bar, cross, plus and triangle: told apart by shape alone.
constexpr int MarkSize = 5;
const char* const TileMarks[7][MarkSize] = {
    {},
    {".....", ".###.", ".###.", ".###.", "....."},
    {".###.", "#...#", "#...#", "#...#", ".###."},
    {".....", ".....", "#####", ".....", "....."},
    {"#...#", ".#.#.", "..#..", ".#.#.", "#...#"},
    {"..#..", "..#..", "#####", "..#..", "..#.."},
    {".....", "..#..", ".###.", "#####", "....."},
};

// The mark of colour centred on (x, y). Register 12 has a contrast of at
// least 4:1 against every tile colour in every palette, so the marks stay
// legible after a palette change without being redrawn.
void DrawMark(int colour, int x, int y) {
  int index = 1;
  while (index < 7 && ColourTable[index] != colour) index++;
  if (index == 7) return;
  for (int row = 0; row < MarkSize; row++)
    for (int column = 0; column < MarkSize; column++)
      if (TileMarks[index][row][column] == '#') PutPixel(x - MarkSize / 2 + column, y - MarkSize / 2 + row, 12);
}

}  // namespace

Tile MakeTile(int top, int right, int bottom, int left) {
  Tile t{};
  t.colour[SideTop] = static_cast<int16_t>(top);
  t.colour[SideRight] = static_cast<int16_t>(right);
  t.colour[SideBottom] = static_cast<int16_t>(bottom);
  t.colour[SideLeft] = static_cast<int16_t>(left);
  return t;
}

void DrawTile(int column, int row, Tile tile, bool withSound) {
  const int x0 = Layout.BoardLeft + 1 + (Layout.CellWidth + 1) * (column - 1);
  const int x1 = x0 + Layout.CellWidth + 1;
  const int y0 = Layout.BoardTop + 1 + (Layout.CellHeight + 1) * (row - 1);
  const int y1 = y0 + Layout.CellHeight + 1;
  const int xc = x0 + 1 + (Layout.CellWidth - 1) / 2;
  const int yc = y0 + 1 + (Layout.CellHeight - 1) / 2;
  const PointType corners[5] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
  SetColor(12);
  // Top, right, bottom, left: each triangle runs from the centre along one side.
  for (int side = SideTop; side <= SideLeft; side++) {
    const PointType triangle[4] = {{xc, yc}, corners[side - 1], corners[side], {xc, yc}};
    SetFillStyle(1, tile.colour[side]);
    FillPoly(4, triangle);
    // Each mark sits at its triangle's centroid.
    if (Preferences.marks)
      DrawMark(tile.colour[side], (xc + triangle[1].x + triangle[2].x) / 3, (yc + triangle[1].y + triangle[2].y) / 3);
  }
  if (withSound) PlacementSound(Settings.SoundOn != 0);
}

void NewRandomTile() {
  for (int side = SideTop; side <= SideLeft; side++) {
    const int k = static_cast<int>(std::round(RandomFraction() * (Settings.ColourCount - 1)));
    Tiles.CurrentTile.colour[side] = ColourTable[k + 1];
  }
}

void RotateLeft() {
  Tile& t = Tiles.CurrentTile;
  t = MakeTile(t.colour[SideRight], t.colour[SideBottom], t.colour[SideLeft], t.colour[SideTop]);
  DrawTile(PreviewColumn, PreviewRow, t, false);
  ClickSound(Settings.SoundOn != 0);
}

void RotateRight() {
  Tile& t = Tiles.CurrentTile;
  t = MakeTile(t.colour[SideLeft], t.colour[SideTop], t.colour[SideRight], t.colour[SideBottom]);
  DrawTile(PreviewColumn, PreviewRow, t, false);
  ClickSound(Settings.SoundOn != 0);
}

void MirrorTile() {
  Tile& t = Tiles.CurrentTile;
  std::swap(t.colour[SideRight], t.colour[SideLeft]);
  DrawTile(PreviewColumn, PreviewRow, t, false);
  MirrorSound(Settings.SoundOn != 0);
  if (Tiles.MirrorDivisor == 1) {
    Tiles.MirrorDivisor = 4;
    Board.Counters.Mirrored++;
  }
}
