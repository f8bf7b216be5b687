#include "screen/graph/graph.h"
#include "screen/layout.h"
#include "settings/settings.h"
#include "test_display.h"
#include <gtest/gtest.h>

struct DesignCase { const char* display; char axis; int v; int pixels; };

TEST(Layout, DesignValuesRoundHalvesUp) {
  const DesignCase cases[] = {
      {"vga", 'x', 320, 320}, {"vga", 'x', 340, 339}, {"vga", 'x', 620, 619}, {"vga", 'x', 25, 25},
      {"vga", 'y', 240, 240}, {"vga", 'y', 280, 279}, {"vga", 'y', 477, 476}, {"vga", 'y', 39, 39},
      {"ega", 'y', 6, 4},     {"ega", 'y', 39, 28},   {"ega", 'y', 60, 44},   {"ega", 'y', 240, 175},
      {"ega", 'y', 441, 321}, {"ega", 'y', 477, 347}, {"ega", 'x', 320, 320}, {"ega", 'x', 620, 619},
  };
  for (const DesignCase& c : cases) {
    StartTestDisplay(c.display);
    EXPECT_EQ(c.axis == 'x' ? X(c.v) : Y(c.v), c.pixels) << c.display << " " << c.axis << "(" << c.v << ")";
  }
}

TEST(Layout, EveryDesignValueIsTheExactNearestPixel) {
  for (const char* display : {"vga", "ega"}) {
    StartTestDisplay(display);
    const int maxX = GetMaxX(), maxY = GetMaxY();
    for (int v = 0; v <= 640; v++) EXPECT_LE(std::abs(X(v) * 640 - v * maxX), 320) << display << " " << v;
    for (int v = 0; v <= 480; v++) EXPECT_LE(std::abs(Y(v) * 480 - v * maxY), 240) << display << " " << v;
  }
}

struct BoardCase { int size; const char* display; int columns, rows, deal, left, top, right, bottom; };

TEST(Layout, BoardGeometryPerSizeAndCard) {
  const BoardCase cases[] = {
      {1, "vga", 7, 6, 42, 20, 39, 204, 281},    {2, "vga", 9, 8, 72, 20, 39, 256, 361},
      {3, "vga", 11, 10, 110, 20, 39, 308, 441}, {1, "ega", 7, 6, 42, 20, 28, 204, 204},
      {2, "ega", 9, 8, 72, 20, 28, 256, 262},    {3, "ega", 11, 10, 110, 20, 28, 308, 320},
  };
  for (const BoardCase& c : cases) {
    Settings.BoardSize = static_cast<int16_t>(c.size);
    StartTestDisplay(c.display);
    EXPECT_EQ(Layout.BoardColumns, c.columns);
    EXPECT_EQ(Layout.BoardRows, c.rows);
    EXPECT_EQ(Layout.DealSize, c.deal);
    EXPECT_EQ(Layout.BoardLeft, c.left);
    EXPECT_EQ(Layout.BoardTop, c.top);
    EXPECT_EQ(Layout.BoardRight, c.right) << c.size << c.display;
    EXPECT_EQ(Layout.BoardBottom, c.bottom) << c.size << c.display;
  }
  Settings = SettingsState();
}
