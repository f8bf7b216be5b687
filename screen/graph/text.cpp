// Text output: the 8 x 8 bitmap font at any whole size and the stroked font,
// justified on a point, drawing only glyph pixels.
#include "screen/graph/text.h"
#include "screen/graph/font8x8.h"
#include "screen/graph/graph.h"
#include "screen/graph/graphstate.h"
#include "screen/graph/stroke.h"
#include <array>
#include <bit>
#include <cstring>

namespace {

// The pixels that a glyph row's set bits cover, as a mask of whole bytes (the
// leftmost pixel at the lowest address): RowMasks for the eight pixels of a
// row at size 1, DoubleMasks for the eight pixels of a half row at size 2.
static_assert(std::endian::native == std::endian::little);
template <int Bits>
constexpr std::array<uint64_t, 1 << Bits> Masks() {
  std::array<uint64_t, 1 << Bits> masks{};
  const int width = 8 / Bits;  // bytes a bit covers
  for (int bits = 0; bits < (1 << Bits); bits++)
    for (int col = 0; col < Bits; col++)
      if (bits & (1 << (Bits - 1 - col))) masks[bits] |= (~0ULL >> (64 - 8 * width)) << (8 * width * col);
  return masks;
}
constexpr auto RowMasks = Masks<8>();
constexpr auto DoubleMasks = Masks<4>();

// Sets the masked bytes of the eight at p to the colour's.
void Store(uint8_t* p, uint64_t mask, uint64_t colorBytes) {
  uint64_t pixels;
  std::memcpy(&pixels, p, 8);
  pixels = (pixels & ~mask) | (colorBytes & mask);
  std::memcpy(p, &pixels, 8);
}

double StrokeScaleX() { return Graph.charSize / 3.0 * Graph.userMultX / Graph.userDivX; }
double StrokeScaleY() { return Graph.charSize / 3.0 * Graph.userMultY / Graph.userDivY; }

// Draws text with its box's top left corner at (left, top).
void DrawAt(int left, int top, const std::string& text) {
  if (Graph.font == GothicFont) {
    StrokeTextDraw(left, top, text, StrokeScaleX(), StrokeScaleY(), Line);
    return;
  }
  const int size = Graph.charSize;
  const uint8_t color = static_cast<uint8_t>(Graph.color);
  const uint64_t colorBytes = 0x0101010101010101ULL * color;
  for (size_t i = 0; i < text.size(); i++) {
    const uint8_t* glyph = Font8x8[static_cast<uint8_t>(text[i])];
    uint64_t rows;
    std::memcpy(&rows, glyph, 8);
    if (!rows) continue;  // a blank draws nothing
    Graph.dirty = true;
    const int cellX = left + static_cast<int>(i) * 8 * size;
    const bool inside = cellX >= 0 && top >= 0 && cellX + 8 * size <= Graph.width && top + 8 * size <= Graph.height;
    if (inside && size <= 2) {
      // Whole rows at once, eight pixels to a store.
      uint8_t* at = &Graph.pixels[static_cast<size_t>(top) * Graph.width + cellX];
      for (int row = 0; row < 8; row++, at += size * Graph.width) {
        const unsigned bits = glyph[row];
        if (size == 1) {
          Store(at, RowMasks[bits], colorBytes);
          continue;
        }
        for (uint8_t* line : {at, at + Graph.width}) {
          Store(line, DoubleMasks[bits >> 4], colorBytes);
          Store(line + 8, DoubleMasks[bits & 15], colorBytes);
        }
      }
      continue;
    }
    // Partly off the screen, or larger: the set bits one by one.
    for (int row = 0; row < 8; row++)
      for (unsigned bits = glyph[row]; bits; bits &= bits - 1) {
        const int x = cellX + (7 - std::countr_zero(bits)) * size, y = top + row * size;
        for (int dy = 0; dy < size; dy++)
          for (int dx = 0; dx < size; dx++) Plot(x + dx, y + dy, color);
      }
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
