// The graphics library's program-wide state, shared by its source files.
#pragma once
#include <cstdint>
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
// vertical runs (x1 <= x2, y1 <= y2; ends included).
void Plot(int x, int y, int color);
void HorizontalSpan(int x1, int x2, int y, int color);
void VerticalSpan(int x, int y1, int y2, int color);
