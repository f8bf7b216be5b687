// The board, its placement rule and the per-game counters.
#pragma once
#include "game/tiles.h"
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
