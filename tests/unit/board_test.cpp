#include "game/board.h"
#include "game/commands.h"
#include "game/flow.h"
#include "game/scoring.h"
#include "game_state_test.h"
#include "settings/settings.h"
#include "test_display.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

struct Placed { int column, row; Tile tile; };


class BoardTest : public GameStateTest {};

}  // namespace

TEST_F(BoardTest, PlacementTestsOccupancyThenEachNeighbourInsideTheBoard) {
  struct Case {
    const char* name;
    std::vector<Placed> cells;
    Tile tile;
    int column, row;
    Msg result;
    int matches;
  };
  const Tile t4 = MakeTile(4, 4, 4, 4), t5 = MakeTile(5, 5, 5, 5);
  const Case cases[] = {
      {"empty board", {}, t4, 4, 3, MsgCount, 0},
      {"isolated tile", {{1, 1, t5}, {7, 6, t5}}, t4, 4, 3, MsgCount, 0},
      {"occupied, colours also clash", {{4, 3, t4}, {3, 3, t5}}, t4, 4, 3, MsgOccupiedCell, 0},
      {"left matches", {{3, 3, MakeTile(5, 6, 5, 5)}}, MakeTile(4, 4, 4, 6), 4, 3, MsgCount, 1},
      {"right matches", {{5, 3, MakeTile(5, 5, 5, 6)}}, MakeTile(4, 6, 4, 4), 4, 3, MsgCount, 1},
      {"upper matches", {{4, 2, MakeTile(5, 5, 6, 5)}}, MakeTile(6, 4, 4, 4), 4, 3, MsgCount, 1},
      {"lower matches", {{4, 4, MakeTile(6, 5, 5, 5)}}, MakeTile(4, 4, 6, 4), 4, 3, MsgCount, 1},
      {"left and right clash: one refusal", {{3, 3, t5}, {5, 3, t5}}, t4, 4, 3, MsgNoFit, 0},
      {"left matches, right clashes", {{3, 3, t4}, {5, 3, t5}}, t4, 4, 3, MsgNoFit, 0},
      {"upper matches, lower clashes", {{4, 2, t4}, {4, 4, t5}}, t4, 4, 3, MsgNoFit, 0},
      {"three matches", {{3, 3, t4}, {5, 3, t4}, {4, 2, t4}}, t4, 4, 3, MsgCount, 3},
      {"enclosed, all four match",
       {{3, 3, MakeTile(5, 4, 5, 5)}, {5, 3, MakeTile(6, 6, 6, 5)}, {4, 2, MakeTile(4, 4, 6, 4)},
        {4, 4, MakeTile(9, 4, 4, 4)}},
       MakeTile(6, 5, 9, 4), 4, 3, MsgCount, 4},
      // Columns 8.. and rows 7.. may hold colours of a game on a larger board.
      {"corner ignores cells beyond the board", {{8, 6, t5}, {7, 7, t5}, {6, 6, t4}}, t4, 7, 6, MsgCount, 1},
      {"top left corner", {{2, 1, t4}, {1, 2, t5}}, t4, 1, 1, MsgNoFit, 0},
  };
  for (const Case& c : cases) {
    FreshGame(1, 1);
    for (const Placed& p : c.cells) Board.Cells[p.column][p.row] = p.tile;
    Tiles.CurrentTile = c.tile;
    EXPECT_EQ(TestPlacement(c.column, c.row), c.result) << c.name;
    if (c.result == MsgCount) {
      EXPECT_EQ(Board.MatchCount, c.matches) << c.name;
    }
  }
}

TEST_F(BoardTest, ClearBoardEmptiesOnlyTheBoardInForce) {
  FreshGame(3, 1);
  for (int c = 1; c <= 11; c++)
    for (int r = 1; r <= 10; r++) Board.Cells[c][r] = MakeTile(4, 5, 6, 9);
  Settings.BoardSize = 1;
  ComputeBoardGeometry();
  ClearBoard();
  for (int c = 1; c <= 11; c++)
    for (int r = 1; r <= 10; r++)
      EXPECT_EQ(Board.Cells[c][r].colour[SideTop], c <= 7 && r <= 6 ? 0 : 4) << c << "," << r;
}

TEST_F(BoardTest, AcceptedPlacementAddsTheGainDividedByTheMirrorDivisor) {
  struct Case { int boardSize, seconds, divisor, added; };
  const Case cases[] = {
      // Largest board, one colour level, 30 s: both factors 1, gain 10.
      {3, 30, 1, 10},
      {3, 30, 4, 2},
      // Smallest board, 45 s: 10 x 110/42 = 26.19, gain 26; a quarter is 6.
      {1, 45, 1, 26},
      {1, 45, 4, 6},
  };
  for (const Case& c : cases) {
    FreshGame(c.boardSize, 1);
    Scoring.Score = 100;
    Tiles.CurrentTile = MakeTile(4, 5, 6, 9);
    Tiles.MirrorDivisor = static_cast<int16_t>(c.divisor);
    Scoring.ThinkingStart = SecondsBeforeNoon(c.seconds);
    ASSERT_TRUE(PlaceTile(2, 3));
    EXPECT_EQ(Scoring.Score, 100 + c.added) << c.boardSize << " " << c.divisor;
    EXPECT_EQ(Board.Counters.Fits[0], 1);
    EXPECT_EQ(Board.Counters.Played, 1);
    EXPECT_EQ(Board.Counters.Left, Layout.DealSize - 1);
    EXPECT_EQ(Board.Cells[2][3].colour[SideLeft], 9);
  }
}

TEST_F(BoardTest, AFullDealFillsEveryCell) {
  FreshGame(1, 1);
  Tiles.CurrentTile = MakeTile(6, 6, 6, 6);
  Scoring.ThinkingStart = GetClockTime();
  for (int r = 1; r <= 6; r++)
    for (int c = 1; c <= 7; c++) ASSERT_TRUE(PlaceTile(c, r)) << c << "," << r;
  const GameCounters& n = Board.Counters;
  EXPECT_EQ(n.Played, 42);
  EXPECT_EQ(n.Left, 0);
  // Row by row: the first tile alone, the rest of row 1 and of column 1 one
  // match each, every other cell its left and upper neighbour.
  EXPECT_EQ(n.Fits[0], 1);
  EXPECT_EQ(n.Fits[1], 6 + 5);
  EXPECT_EQ(n.Fits[2], 6 * 5);
  EXPECT_EQ(n.Fits[3], 0);
  for (int r = 1; r <= 6; r++)
    for (int c = 1; c <= 7; c++) EXPECT_EQ(TestPlacement(c, r), MsgOccupiedCell) << c << "," << r;
}

TEST_F(BoardTest, CellUnderAPointOfTheBoard) {
  struct Case { const char* display; int x, y, column, row; };
  const Case cases[] = {
      {"vga", 21, 40, 1, 1},  // the inner frame line counts for column and row 1
      {"vga", 45, 60, 1, 1},  {"vga", 46, 60, 2, 1},  // one pixel left of a grid line belongs to the cell right of it
      {"vga", 47, 60, 2, 1},  {"vga", 34, 79, 1, 2},  {"vga", 34, 80, 1, 2},  {"vga", 34, 78, 1, 1},
      {"vga", 201, 60, 7, 1}, {"vga", 202, 60, 8, 1}, {"vga", 203, 60, 8, 1},  // beyond the last column
      {"vga", 34, 278, 1, 6}, {"vga", 34, 279, 1, 7}, {"vga", 34, 280, 1, 7},  // beyond the last row
      {"ega", 34, 29, 1, 1},  {"ega", 34, 56, 1, 1},  {"ega", 34, 57, 1, 2},  {"ega", 34, 201, 1, 6},
      {"ega", 34, 202, 1, 7},
  };
  for (const Case& c : cases) {
    FreshGame(1, 1, c.display);
    int column = 0, row = 0;
    CellUnderPoint(c.x, c.y, column, row);
    EXPECT_EQ(column, c.column) << c.display << " " << c.x << "," << c.y;
    EXPECT_EQ(row, c.row) << c.display << " " << c.x << "," << c.y;
  }
}
