// The board, its placement rule and the per-game counters.
#pragma once
#include "game/tiles.h"
#include "shell/messages.h"
#include <cstdint>

struct GameCounters {
  int16_t Played = 0, Passed = 0, Left = 0, Fines = 0, Mirrored = 0;
  int16_t Fits[5] = {};  // accepted placements by number of matching neighbours
};

struct BoardState {
  Tile Cells[12][11] = {};  // [column 1..11][row 1..10]; a cell is empty when its top colour is 0
  GameCounters Counters;
  int16_t MatchCount = 0;
};
extern BoardState Board;

// Base points of a placement by its number of matching neighbours 0..4.
extern const int32_t BasePoints[5];

// Empties the cells of the board in force.
void ClearBoard();

// Counters of a new game: all 0 but Left, which is the deal size.
void ResetCounters();

// Tests CurrentTile at (column, row) of the board: occupancy, then the left,
// right, upper and lower neighbour inside the board. Returns the refusal
// (MsgOccupiedCell or MsgNoFit) or MsgCount when the tile fits, with
// MatchCount the number of matching neighbours.
Msg TestPlacement(int column, int row);

// Places CurrentTile at (column, row): true when it fitted (drawn, stored,
// gain added to Score); false after the fine of a refusal was taken and shown.
bool PlaceTile(int column, int row);
