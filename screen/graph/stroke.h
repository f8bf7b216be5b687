// The stroked title font, generated at build time from Hershey glyph data.
// Scales are in pixels per font unit. The character box (28 pixels high at
// scale 1) runs from a third of the capitals' height above them down to the
// baseline; descenders reach below it.
#pragma once
#include <string>

using StrokeLineFn = void (*)(int x1, int y1, int x2, int y2);

// Width in pixels of text at horizontal scale sx.
int StrokeTextWidth(const std::string& text, double sx);
// Height in pixels of the font's character box at vertical scale sy.
int StrokeTextHeight(double sy);
// Draws text with the left end of its box at x and the top of its box at y,
// drawing every stroke with line.
void StrokeTextDraw(int x, int y, const std::string& text, double sx, double sy, StrokeLineFn line);
