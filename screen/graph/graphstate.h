// The graphics library's program-wide state, shared by its source files.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

struct GraphState {
  bool driverRegistered = false, fontRegistered = false, open = false, dirty = false;
  int result = 0;
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  int8_t registers[16] = {};
  int color = 15, fillColor = 15;
  int font = 0, charSize = 1;
  int userMultX = 1, userDivX = 1, userMultY = 1, userDivY = 1;
  int justifyH = 0, justifyV = 2;
  int cpX = 0, cpY = 0;
};
extern GraphState Graph;

// Sets one pixel (clipped to the screen), and clipped horizontal and
// vertical runs (x1 <= x2, y1 <= y2; ends included). Inline: every shape
// and glyph is drawn through them.
inline void Plot(int x, int y, int color) {
  if (x >= 0 && y >= 0 && x < Graph.width && y < Graph.height) {
    Graph.pixels[static_cast<size_t>(y) * Graph.width + x] = static_cast<uint8_t>(color & 15);
    Graph.dirty = true;
  }
}

inline void HorizontalSpan(int x1, int x2, int y, int color) {
  if (y < 0 || y >= Graph.height) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, Graph.width - 1);
  if (x1 > x2) return;
  std::memset(&Graph.pixels[static_cast<size_t>(y) * Graph.width + x1], color & 15,
              static_cast<size_t>(x2 - x1 + 1));
  Graph.dirty = true;
}

inline void VerticalSpan(int x, int y1, int y2, int color) {
  if (x < 0 || x >= Graph.width) return;
  y1 = std::max(y1, 0);
  y2 = std::min(y2, Graph.height - 1);
  if (y1 > y2) return;
  uint8_t* at = &Graph.pixels[static_cast<size_t>(y1) * Graph.width + x];
  for (int y = y1; y <= y2; y++, at += Graph.width) *at = static_cast<uint8_t>(color & 15);
  Graph.dirty = true;
}
