// The graph library's shapes and texts against plain reference drawings:
// per-pixel clipped Bresenham lines, double-precision scan-line polygons and
// glyphs pixel by pixel, on many random cases, on and partly off the screen.
#include "screen/graph/font8x8.h"
#include "screen/graph/graph.h"
#include "screen/graph/graphstate.h"
#include "screen/graph/text.h"
#include "test_display.h"
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

struct Canvas {
  int width, height;
  std::vector<uint8_t> pixels;
  void Plot(int x, int y, int color) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(color);
  }
};

Canvas Screen() { return {Graph.width, Graph.height, Graph.pixels}; }

void ReferenceLine(Canvas& c, int x1, int y1, int x2, int y2, int color) {
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    c.Plot(x1, y1, color);
    if (x1 == x2 && y1 == y2) break;
    int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x1 += sx; }
    if (e2 <= dx) { err += dx; y1 += sy; }
  }
}

void ReferenceFillPoly(Canvas& c, int count, const PointType* points, int fill, int outline) {
  int top = points[0].y, bottom = points[0].y;
  for (int i = 1; i < count; i++) {
    top = std::min(top, points[i].y);
    bottom = std::max(bottom, points[i].y);
  }
  std::vector<double> xs;
  for (int y = top; y <= bottom; y++) {
    double yc = y + 0.5;
    xs.clear();
    for (int i = 0; i < count; i++) {
      PointType a = points[i], b = points[(i + 1) % count];
      if (a.y == b.y) continue;
      if ((yc >= a.y && yc < b.y) || (yc >= b.y && yc < a.y))
        xs.push_back(a.x + (yc - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2)
      for (int x = static_cast<int>(xs[i] + 0.5); x <= static_cast<int>(xs[i + 1] - 0.5); x++) c.Plot(x, y, fill);
  }
  for (int i = 0; i + 1 < count; i++) ReferenceLine(c, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, outline);
}

void ReferenceText(Canvas& c, int left, int top, const std::string& text, int size, int color) {
  for (size_t i = 0; i < text.size(); i++)
    for (int row = 0; row < 8; row++)
      for (int col = 0; col < 8; col++)
        if (Font8x8[static_cast<uint8_t>(text[i])][row] & (0x80 >> col))
          for (int dy = 0; dy < size; dy++)
            for (int dx = 0; dx < size; dx++)
              c.Plot(left + (static_cast<int>(i) * 8 + col) * size + dx, top + row * size + dy, color);
}

// Coordinates mostly on the screen, some beyond each edge.
int Coordinate(std::mt19937& random, int extent) {
  return std::uniform_int_distribution<int>(-extent / 4, extent + extent / 4)(random);
}

}  // namespace

TEST(GraphReference, LinesMatchPixelForPixel) {
  StartTestDisplay("vga");
  std::mt19937 random(1);
  for (int i = 0; i < 3000; i++) {
    const int x1 = Coordinate(random, 640), y1 = Coordinate(random, 480);
    // A third of them horizontal or vertical.
    const int x2 = i % 6 == 0 ? x1 : Coordinate(random, 640), y2 = i % 6 == 1 ? y1 : Coordinate(random, 480);
    SetColor(i % 16);
    Canvas expected = Screen();
    ReferenceLine(expected, x1, y1, x2, y2, i % 16);
    Line(x1, y1, x2, y2);
    ASSERT_EQ(Graph.pixels, expected.pixels) << x1 << "," << y1 << " - " << x2 << "," << y2;
  }
}

TEST(GraphReference, FilledPolygonsMatchPixelForPixel) {
  StartTestDisplay("vga");
  std::mt19937 random(2);
  for (int i = 0; i < 4000; i++) {
    // Mostly closed triangles as the tiles draw them, small and large; also
    // polygons of up to 12 points, which cross themselves.
    const int corners = i % 4 == 3 ? 3 + static_cast<int>(random() % 10) : 3;
    const int extent = i % 2 ? 40 : 640;
    const int baseX = Coordinate(random, 640), baseY = Coordinate(random, 480);
    std::vector<PointType> points;
    for (int k = 0; k < corners; k++)
      points.push_back({baseX + Coordinate(random, extent) - extent / 2, baseY + Coordinate(random, extent) - extent / 2});
    points.push_back(points[0]);
    const int fill = static_cast<int>(random() % 16), outline = static_cast<int>(random() % 16);
    SetFillStyle(1, fill);
    SetColor(outline);
    Canvas expected = Screen();
    ReferenceFillPoly(expected, static_cast<int>(points.size()), points.data(), fill, outline);
    FillPoly(static_cast<int>(points.size()), points.data());
    ASSERT_EQ(Graph.pixels, expected.pixels) << "case " << i;
  }
}

TEST(GraphReference, BitmapTextMatchesPixelForPixel) {
  StartTestDisplay("vga");
  SetTextJustify(LeftText, 2);
  std::mt19937 random(3);
  for (int i = 0; i < 2000; i++) {
    std::string text;
    for (int k = 1 + static_cast<int>(random() % 12); k > 0; k--) text += static_cast<char>(random() % 256);
    const int size = 1 + i % 3, x = Coordinate(random, 640), y = Coordinate(random, 480);
    SetTextStyle(DefaultFont, 0, size);
    SetColor(i % 16);
    Canvas expected = Screen();
    ReferenceText(expected, x, y, text, size, i % 16);
    OutTextXY(x, y, text);
    ASSERT_EQ(Graph.pixels, expected.pixels) << "case " << i;
  }
  SetTextStyle(DefaultFont, 0, 1);
  SetTextJustify(CenterText, CenterText);
}

TEST(GraphReference, ImagesClipAtTheScreenEdges) {
  StartTestDisplay("vga");
  for (size_t i = 0; i < Graph.pixels.size(); i++) Graph.pixels[i] = static_cast<uint8_t>(i * 7 % 16);
  std::vector<uint8_t> saved;
  GetImage(-3, -2, 4, 5, saved);
  ASSERT_EQ(saved.size(), 4u + 8 * 8);
  for (int y = -2; y <= 5; y++)
    for (int x = -3; x <= 4; x++)
      EXPECT_EQ(saved[4 + static_cast<size_t>(y + 2) * 8 + x + 3], GetPixel(x, y)) << x << "," << y;
  Canvas expected = Screen();
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 8; x++) expected.Plot(636 + x, 476 + y, saved[4 + static_cast<size_t>(y) * 8 + x]);
  PutImage(636, 476, saved, 0);
  EXPECT_EQ(Graph.pixels, expected.pixels);
}
