// Glyph data of the stroked title font, generated at build time by
// tools/hersheyc from Hershey glyph data (see NOTICE). Coordinates are font
// units, y growing downwards; one unit is one pixel at scale 1.
#pragma once
#include <cstdint>

constexpr int kStrokeFirstChar = 0x20;
constexpr int kStrokeLastChar = 0x7E;
// Marks a pen-up in the point list: the next point starts a new stroke.
constexpr int8_t kStrokePenUp = INT8_MIN;

struct StrokeGlyph {
  uint16_t first;  // index of the glyph's first point in StrokePoints
  uint16_t count;  // number of points, pen-ups included
  int8_t left;     // left bearing: x of the glyph's left edge
  int8_t right;    // right bearing: the advance is right - left
};

// x, y pairs; a pair whose x is kStrokePenUp is a pen-up.
extern const int8_t StrokePoints[][2];
extern const StrokeGlyph StrokeGlyphs[kStrokeLastChar - kStrokeFirstChar + 1];
// Character box: from a third of the capitals' height above them to the baseline.
extern const int kStrokeTop;
extern const int kStrokeBottom;
