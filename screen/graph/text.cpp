// Text output: the 8 x 8 bitmap font at any whole size and the stroked font,
// justified on a point, drawing only glyph pixels.
#include "screen/graph/font8x8.h"
#include "screen/graph/graph.h"
#include "screen/graph/graphstate.h"
#include "screen/graph/stroke.h"

namespace {

double StrokeScaleX() { return Graph.charSize / 3.0 * Graph.userMultX / Graph.userDivX; }
double StrokeScaleY() { return Graph.charSize / 3.0 * Graph.userMultY / Graph.userDivY; }

// Draws text with its box's top left corner at (left, top).
void DrawAt(int left, int top, const std::string& text) {
  if (Graph.font == GothicFont) {
    StrokeTextDraw(left, top, text, StrokeScaleX(), StrokeScaleY(), Line);
    return;
  }
  int size = Graph.charSize;
  for (size_t i = 0; i < text.size(); i++) {
    const uint8_t* glyph = Font8x8[static_cast<uint8_t>(text[i])];
    int cellX = left + static_cast<int>(i) * 8 * size;
    for (int row = 0; row < 8; row++)
      for (int col = 0; col < 8; col++)
        if (glyph[row] & (0x80 >> col))
          for (int dy = 0; dy < size; dy++)
            for (int dx = 0; dx < size; dx++) Plot(cellX + col * size + dx, top + row * size + dy, Graph.color);
  }
}

}  // namespace

void SetTextStyle(int font, int, int size) {
  Graph.font = font == GothicFont && Graph.fontRegistered ? GothicFont : DefaultFont;
  Graph.charSize = size < 1 ? 1 : size;
  Graph.userMultX = Graph.userDivX = Graph.userMultY = Graph.userDivY = 1;
}

void SetUserCharSize(int multX, int divX, int multY, int divY) {
  if (multX <= 0 || divX <= 0 || multY <= 0 || divY <= 0) return;
  Graph.userMultX = multX;
  Graph.userDivX = divX;
  Graph.userMultY = multY;
  Graph.userDivY = divY;
}

void SetTextJustify(int horizontal, int vertical) {
  Graph.justifyH = horizontal;
  Graph.justifyV = vertical;
}

int TextWidth(const std::string& text) {
  if (Graph.font == GothicFont) return StrokeTextWidth(text, StrokeScaleX());
  return static_cast<int>(text.size()) * 8 * Graph.charSize;
}

int TextHeight(const std::string&) {
  if (Graph.font == GothicFont) return StrokeTextHeight(StrokeScaleY());
  return 8 * Graph.charSize;
}

void OutTextXY(int x, int y, const std::string& text) {
  int w = TextWidth(text), h = TextHeight(text);
  int left = Graph.justifyH == CenterText ? x - w / 2 : Graph.justifyH == RightText ? x - w : x;
  int top = Graph.justifyV == CenterText ? y - h / 2 : Graph.justifyV == 0 ? y - h : y;
  DrawAt(left, top, text);
}

void OutText(const std::string& text) {
  int saved = Graph.justifyH;
  Graph.justifyH = LeftText;
  OutTextXY(Graph.cpX, Graph.cpY, text);
  Graph.justifyH = saved;
  Graph.cpX += TextWidth(text);
}

void MoveTo(int x, int y) {
  Graph.cpX = x;
  Graph.cpY = y;
}

void MoveRel(int dx, int dy) {
  Graph.cpX += dx;
  Graph.cpY += dy;
}

int GetX() { return Graph.cpX; }
int GetY() { return Graph.cpY; }
