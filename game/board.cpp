// The board's cells and the placement rule.
#include "game/board.h"
#include "game/scoring.h"
#include "screen/layout.h"

BoardState Board;

const int32_t BasePoints[5] = {10, 50, 300, 1800, 10800};

void ClearBoard() {
  for (int c = 1; c <= Layout.BoardColumns; c++)
    for (int r = 1; r <= Layout.BoardRows; r++) Board.Cells[c][r] = Tile{};
}

void ResetCounters() {
  Board.Counters = GameCounters{};
  Board.Counters.Left = Layout.DealSize;
}

namespace {

// One neighbour's facing colour against the tile's side: false on a clash;
// a match raises MatchCount, an empty neighbour changes nothing.
bool SideFits(int16_t facing, int16_t side) {
  if (facing == 0) return true;
  if (facing != side) return false;
  Board.MatchCount++;
  return true;
}

}  // namespace

Msg TestPlacement(int column, int row) {
  const Tile& tile = Tiles.CurrentTile;
  const int c = column, r = row;
  if (Board.Cells[c][r].colour[SideTop] != 0) return MsgOccupiedCell;
  Board.MatchCount = 0;
  const bool fits =
      (c <= 1 || SideFits(Board.Cells[c - 1][r].colour[SideRight], tile.colour[SideLeft])) &&
      (c >= Layout.BoardColumns || SideFits(Board.Cells[c + 1][r].colour[SideLeft], tile.colour[SideRight])) &&
      (r <= 1 || SideFits(Board.Cells[c][r - 1].colour[SideBottom], tile.colour[SideTop])) &&
      (r >= Layout.BoardRows || SideFits(Board.Cells[c][r + 1].colour[SideTop], tile.colour[SideBottom]));
  return fits ? MsgCount : MsgNoFit;
}

bool PlaceTile(int column, int row) {
  const Msg refusal = TestPlacement(column, row);
  if (refusal != MsgCount) {
    FineWithMessage(Text(refusal));
    return false;
  }
  DrawTile(column, row, Tiles.CurrentTile, true);
  Board.Cells[column][row] = Tiles.CurrentTile;
  ComputeFactors(true);
  const int32_t gain = PlacementGain(BasePoints[Board.MatchCount]);
  Board.Counters.Fits[Board.MatchCount]++;
  Scoring.Score += gain / Tiles.MirrorDivisor;
  Board.Counters.Left--;
  Board.Counters.Played++;
  return true;
}
