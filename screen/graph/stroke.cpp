// The stroked title font: measuring and drawing text with the generated
// glyph tables. Characters outside 0x20..0x7E have no glyph and are skipped:
// they draw nothing and take no room. The box runs from a third of the
// capitals' height above them down to the baseline; descenders reach below.
#include "screen/graph/stroke.h"

#include <cmath>

#include "screen/graph/strokedata.h"

namespace {

const StrokeGlyph* GlyphOf(char c) {
  const int code = static_cast<unsigned char>(c);
  if (code < kStrokeFirstChar || code > kStrokeLastChar) return nullptr;
  return &StrokeGlyphs[code - kStrokeFirstChar];
}

int Round(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

int StrokeTextWidth(const std::string& text, double sx) {
  int units = 0;
  for (char c : text)
    if (const StrokeGlyph* g = GlyphOf(c)) units += g->right - g->left;
  return Round(units * sx);
}

int StrokeTextHeight(double sy) { return Round((kStrokeBottom - kStrokeTop) * sy); }

void StrokeTextDraw(int x, int y, const std::string& text, double sx, double sy, StrokeLineFn line) {
  int pen = 0;  // left edge of the current glyph, font units from x
  for (char c : text) {
    const StrokeGlyph* g = GlyphOf(c);
    if (!g) continue;
    bool down = false;
    int lastX = 0, lastY = 0;
    for (int i = g->first; i < g->first + g->count; ++i) {
      const int8_t* p = StrokePoints[i];
      if (p[0] == kStrokePenUp) {
        down = false;
        continue;
      }
      const int px = x + Round((pen + p[0] - g->left) * sx);
      const int py = y + Round((p[1] - kStrokeTop) * sy);
      if (down) line(lastX, lastY, px, py);
      lastX = px;
      lastY = py;
      down = true;
    }
    pen += g->right - g->left;
  }
}
