// Tiles: four coloured triangles, dealt, turned, mirrored and drawn.
#pragma once
#include <cstdint>

enum TileSide { SideTop = 1, SideRight = 2, SideBottom = 3, SideLeft = 4 };

// Colours indexed by TileSide 1..4 (index 0 unused); a colour is a palette register.
struct Tile { int16_t colour[5]; };

// Entry 0 marks an empty cell; entries 1..ColourCount are the colours in play.
extern const int16_t ColourTable[7];

struct TileState {
  Tile CurrentTile{};
  int16_t MirrorDivisor = 1;  // 4 once the tile in play has been mirrored
};
extern TileState Tiles;

// The grid square beside the board where the tile in play is shown.
constexpr int PreviewColumn = 15, PreviewRow = 2;

Tile MakeTile(int top, int right, int bottom, int left);

// Draws the tile into the grid square at column, row (counted from 1, also
// beyond the board), with the marks when they are preferred; with withSound
// the placement sound follows.
void DrawTile(int column, int row, Tile tile, bool withSound);

// Deals random colours of the current colour count into all four sides of
// CurrentTile; the first and the last colour come up half as often.
void NewRandomTile();

// Quarter turns anticlockwise and clockwise, and the exchange of the left and
// right colours; each redraws the preview and sounds. The first mirror of a
// tile sets MirrorDivisor to 4 and counts the tile as mirrored.
void RotateLeft();
void RotateRight();
void MirrorTile();
