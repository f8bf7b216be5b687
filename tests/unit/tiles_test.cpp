#include "game/board.h"
#include "game/tiles.h"
#include "screen/graph/graph.h"
#include "settings/settings.h"
#include "game_state_test.h"
#include "test_display.h"
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {


std::string Colours(const Tile& t) {
  return std::to_string(t.colour[SideTop]) + " " + std::to_string(t.colour[SideRight]) + " " +
         std::to_string(t.colour[SideBottom]) + " " + std::to_string(t.colour[SideLeft]);
}

class TileTest : public GameStateTest {};

}  // namespace

TEST_F(TileTest, DealRoundsHalvesAwayFromZero) {
  struct Case { int colourCount; const char* randoms; const char* tile; };
  const Case cases[] = {
      // k = r x (n - 1) rounded: 0.5 goes up, so 1/6 is already the second colour.
      {4, "0 0.16 0.1667 0.5", "4 4 5 6"},
      {4, "0.8333 0.8334 0.9999 0.4999", "6 9 9 5"},
      {5, "0.125 0.124 0.875 0.874", "5 4 3 9"},
      {6, "0.1 0.099 0.9 0.899", "5 4 8 3"},
      // Exact halves: 2.5 and 1.5 go up, not to the even neighbour.
      {5, "0.625 0.375 0.624 0.626", "9 6 6 9"},
      {6, "0.5 0.25 0.75 0.95", "9 5 3 8"},
  };
  for (const Case& c : cases) {
    FreshGame(2, 1, "vga", std::string("random ") + c.randoms + "\n");
    Settings.ColourCount = static_cast<int16_t>(c.colourCount);
    NewRandomTile();
    EXPECT_EQ(Colours(Tiles.CurrentTile), c.tile) << c.colourCount << " colours, " << c.randoms;
  }
}

TEST_F(TileTest, EndColoursComeUpHalfAsOften) {
  struct Case { int colourCount; std::map<int, int> share; };  // colour -> share of 120
  const Case cases[] = {
      {4, {{4, 20}, {5, 40}, {6, 40}, {9, 20}}},
      {5, {{4, 15}, {5, 30}, {6, 30}, {9, 30}, {3, 15}}},
      {6, {{4, 12}, {5, 24}, {6, 24}, {9, 24}, {3, 24}, {8, 12}}},
  };
  constexpr int Deals = 600;  // evenly spread fractions, four per tile
  for (const Case& c : cases) {
    std::string randoms = "random";
    for (int i = 0; i < 4 * Deals; i++) randoms += " " + std::to_string((i + 0.5) / (4 * Deals));
    FreshGame(2, 1, "vga", randoms + "\n");
    Settings.ColourCount = static_cast<int16_t>(c.colourCount);
    std::map<int, int> seen;
    for (int i = 0; i < Deals; i++) {
      NewRandomTile();
      for (int side = SideTop; side <= SideLeft; side++) seen[Tiles.CurrentTile.colour[side]]++;
    }
    std::map<int, int> share;
    for (auto [colour, count] : seen) share[colour] = count * 120 / (4 * Deals);
    EXPECT_EQ(share, c.share) << c.colourCount << " colours";
  }
}

TEST_F(TileTest, TurnsAndMirrors) {
  struct Case { const char* moves; const char* tile; int divisor; int mirrored; };
  const Case cases[] = {
      {"L", "5 6 9 4", 1, 0},   {"R", "9 4 5 6", 1, 0},   {"M", "4 9 6 5", 4, 1},
      {"LLLL", "4 5 6 9", 1, 0}, {"RRRR", "4 5 6 9", 1, 0}, {"LR", "4 5 6 9", 1, 0},
      {"MM", "4 5 6 9", 4, 1},  {"MLM", "9 4 5 6", 4, 1},  {"LM", "5 4 9 6", 4, 1},
  };
  for (const Case& c : cases) {
    FreshGame(2, 1);
    Tiles.CurrentTile = MakeTile(4, 5, 6, 9);
    for (const char* m = c.moves; *m; m++) *m == 'L' ? RotateLeft() : *m == 'R' ? RotateRight() : MirrorTile();
    EXPECT_EQ(Colours(Tiles.CurrentTile), c.tile) << c.moves;
    EXPECT_EQ(Tiles.MirrorDivisor, c.divisor) << c.moves;
    EXPECT_EQ(Board.Counters.Mirrored, c.mirrored) << c.moves;
  }
}

TEST_F(TileTest, MirrorOfAOneColourTileStillCounts) {
  FreshGame(2, 1);
  Tiles.CurrentTile = MakeTile(6, 6, 6, 6);
  MirrorTile();
  RotateLeft();
  EXPECT_EQ(Colours(Tiles.CurrentTile), "6 6 6 6");
  EXPECT_EQ(Tiles.MirrorDivisor, 4);
  EXPECT_EQ(Board.Counters.Mirrored, 1);
  // The divisor belongs to the tile in play; the next tile counts again.
  Tiles.MirrorDivisor = 1;
  MirrorTile();
  EXPECT_EQ(Board.Counters.Mirrored, 2);
}

TEST_F(TileTest, PreviewCellLiesBesideEveryBoard) {
  struct Case { const char* display; int left, top, right, bottom; };
  const Case cases[] = {{"vga", 385, 80, 411, 120}, {"ega", 385, 58, 411, 87}};
  for (const Case& c : cases)
    for (int size = 1; size <= 3; size++) {
      FreshGame(2, 1, c.display);
      Settings.BoardSize = static_cast<int16_t>(size);
      ComputeBoardGeometry();
      ClearViewPort();
      Tiles.CurrentTile = MakeTile(4, 5, 6, 9);
      MirrorTile();  // redraws the preview
      int drawn = 0, outside = 0;
      for (int y = 0; y <= GetMaxY(); y++)
        for (int x = 0; x <= GetMaxX(); x++) {
          if (GetPixel(x, y) == 0) continue;
          drawn++;
          outside += x < c.left || x > c.right || y < c.top || y > c.bottom;
        }
      EXPECT_EQ(drawn, (c.right - c.left + 1) * (c.bottom - c.top + 1)) << c.display << size;
      EXPECT_EQ(outside, 0) << c.display << size;
      EXPECT_GT(c.left, Layout.BoardRight) << c.display << size;
      // Each side's colour fills the triangle against it.
      const int xc = c.left + 1 + 12, yc = c.top + 1 + (Layout.CellHeight - 1) / 2;
      EXPECT_EQ(GetPixel(xc, c.top + 3), 4);
      EXPECT_EQ(GetPixel(c.right - 3, yc), 9);
      EXPECT_EQ(GetPixel(xc, c.bottom - 3), 6);
      EXPECT_EQ(GetPixel(c.left + 3, yc), 5);
    }
}
