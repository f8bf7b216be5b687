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
  int16_t MirrorDivisor = 1;
};
extern TileState Tiles;

Tile MakeTile(int top, int right, int bottom, int left);

// Draws the tile into the grid square at column, row (counted from 1, also
// beyond the board); with withSound the placement sound follows.
void DrawTile(int column, int row, Tile tile, bool withSound);
