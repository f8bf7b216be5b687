// The compiled 8 x 8 font: blanks, blocks, letter metrics, mirrored symbols
// and box-drawing joins.
#include "screen/graph/font8x8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace {

bool blank(int code) {
  for (uint8_t row : Font8x8[code])
    if (row != 0) return false;
  return true;
}

bool pixel(int code, int x, int y) { return Font8x8[code][y] >> (7 - x) & 1; }

int setPixels(int code) {
  int n = 0;
  for (uint8_t row : Font8x8[code]) n += std::popcount(row);
  return n;
}

// The glyph's pixels as a grid cropped to the bounding box of its set pixels.
struct Ink {
  int x0 = 8, y0 = 8, x1 = -1, y1 = -1;
  explicit Ink(int code) {
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        if (pixel(code, x, y)) {
          x0 = std::min(x0, x), x1 = std::max(x1, x);
          y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
  }
};

// Whether b is a mirrored left-right (or flipped top-bottom) within their
// bounding boxes.
bool mirrored(int a, int b, bool leftRight) {
  Ink ia(a), ib(b);
  if (ia.x1 < 0 || ia.x1 - ia.x0 != ib.x1 - ib.x0 || ia.y1 - ia.y0 != ib.y1 - ib.y0) return false;
  for (int y = 0; y <= ia.y1 - ia.y0; ++y)
    for (int x = 0; x <= ia.x1 - ia.x0; ++x) {
      int mx = leftRight ? ia.x1 - ia.x0 - x : x, my = leftRight ? y : ia.y1 - ia.y0 - y;
      if (pixel(a, ia.x0 + x, ia.y0 + y) != pixel(b, ib.x0 + mx, ib.y0 + my)) return false;
    }
  return true;
}

TEST(Font8x8, BlankCodes) {
  for (int code : {0x00, 0x20, 0xFF}) EXPECT_TRUE(blank(code)) << code;
}

TEST(Font8x8, BlocksFillTheirPartOfTheCell) {
  struct Case { int code; bool (*inside)(int x, int y); };
  const Case cases[] = {
      {0xDB, [](int, int) { return true; }},
      {0xDC, [](int, int y) { return y >= 4; }},
      {0xDD, [](int x, int) { return x < 4; }},
      {0xDE, [](int x, int) { return x >= 4; }},
      {0xDF, [](int, int y) { return y < 4; }},
  };
  for (const Case& c : cases)
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(pixel(c.code, x, y), c.inside(x, y)) << c.code << " at " << x << "," << y;
}

TEST(Font8x8, ShadesDarkenInOrder) {
  EXPECT_LT(0, setPixels(0xB0));
  EXPECT_LT(setPixels(0xB0), setPixels(0xB1));
  EXPECT_LT(setPixels(0xB1), setPixels(0xB2));
  EXPECT_LT(setPixels(0xB2), 64);
}

TEST(Font8x8, UnderscoreIsTheBottomRowOnly) {
  for (int y = 0; y < 7; ++y) EXPECT_EQ(Font8x8[int('_')][y], 0) << y;
  EXPECT_NE(Font8x8[int('_')][7], 0);
}

TEST(Font8x8, PrintableAndAccentedCodesAreDrawn) {
  for (int code = 0x21; code <= 0x7E; ++code) EXPECT_FALSE(blank(code)) << code;
  for (int code = 0x80; code <= 0xA5; ++code) EXPECT_FALSE(blank(code)) << code;
}

TEST(Font8x8, AccentedLettersDifferFromTheirBase) {
  const int pairs[][2] = {{0x80, 'C'}, {0x87, 'c'}, {0xA0, 'a'}, {0xA1, 'i'}, {0xA2, 'o'},
                          {0xA3, 'u'}, {0x88, 'e'}, {0x82, 'e'}, {0x88, 0x82}, {0x87, 0x80}};
  for (const auto& p : pairs)
    EXPECT_NE(std::memcmp(Font8x8[p[0]], Font8x8[p[1]], 8), 0) << p[0] << " vs " << p[1];
}

TEST(Font8x8, GlyphsOfEachAlphabetArePairwiseDistinct) {
  for (const char* set : {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", "0123456789"})
    for (const char* a = set; *a; ++a)
      for (const char* b = a + 1; *b; ++b)
        EXPECT_NE(std::memcmp(Font8x8[int(*a)], Font8x8[int(*b)], 8), 0) << *a << " = " << *b;
}

TEST(Font8x8, LettersKeepSpacingAndBaseline) {
  const std::string descenders = "gjpqy";
  for (int c = '0'; c <= 'z'; ++c) {
    bool upper = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'), lower = c >= 'a' && c <= 'z';
    if (!upper && !lower) continue;
    for (int y = 0; y < 8; ++y) EXPECT_FALSE(pixel(c, 7, y)) << char(c) << " touches the next cell";
    bool descends = Font8x8[c][7] != 0;
    EXPECT_EQ(descends, lower && descenders.find(char(c)) != std::string::npos) << char(c);
    EXPECT_NE(Font8x8[c][6], 0) << char(c) << " does not stand on the baseline";
  }
}

TEST(Font8x8, PairedSymbolsAreMirrorImages) {
  struct Case { int a, b; bool leftRight; };
  const Case cases[] = {
      {0x1A, 0x1B, true},  {0x10, 0x11, true},  {'(', ')', true}, {'[', ']', true},
      {'<', '>', true},    {'{', '}', true},    {'/', '\\', true}, {0xAE, 0xAF, true},
      {0xF2, 0xF3, true},  {0x18, 0x19, false}, {0x1E, 0x1F, false},
  };
  for (const Case& c : cases) EXPECT_TRUE(mirrored(c.a, c.b, c.leftRight)) << c.a << " / " << c.b;
  EXPECT_FALSE(mirrored(0x1A, 0x1A, true));
}

// Box drawing: what reaches each edge of the cell must be nothing, a single
// line or a double line, always at the same place, so neighbouring cells join.
TEST(Font8x8, BoxDrawingLinesJoinAtTheCellEdges) {
  // Arms up, down, left, right of 0xB3..0xDA: '.' none, 's' single, 'd' double.
  const char* arms[] = {
      "ss..", "sss.", "ssd.", "dds.", ".ds.", ".sd.", "ddd.", "dd..", ".dd.", "d.d.",  // B3..BC
      "d.s.", "s.d.", ".ss.", "s..s", "s.ss", ".sss", "ss.s", "..ss", "ssss", "ss.d",  // BD..C6
      "dd.s", "d..d", ".d.d", "d.dd", ".ddd", "dd.d", "..dd", "dddd", "s.dd", "d.ss",  // C7..D0
      ".sdd", ".dss", "d..s", "s..d", ".s.d", ".d.s", "ddss", "ssdd", "s.s.", ".s.s",  // D1..DA
  };
  auto row = [](int code, int y) { return Font8x8[code][y]; };
  auto column = [](int code, int x) {
    int bits = 0;
    for (int y = 0; y < 8; ++y) bits = bits << 1 | pixel(code, x, y);
    return bits;
  };
  const int vertical[] = {0, row(0xB3, 0), row(0xBA, 0)};    // nothing, | and || at an edge
  const int horizontal[] = {0, column(0xC4, 0), column(0xCD, 0)};
  EXPECT_NE(vertical[1], 0);
  EXPECT_NE(vertical[2], 0);
  EXPECT_NE(vertical[1], vertical[2]);
  EXPECT_NE(horizontal[1], 0);
  EXPECT_NE(horizontal[2], 0);
  EXPECT_NE(horizontal[1], horizontal[2]);
  for (int code = 0xB3; code <= 0xDA; ++code) {
    const char* a = arms[code - 0xB3];
    auto kind = [](char c) { return c == 's' ? 1 : c == 'd' ? 2 : 0; };
    EXPECT_EQ(row(code, 0), vertical[kind(a[0])]) << code << " top edge";
    EXPECT_EQ(row(code, 7), vertical[kind(a[1])]) << code << " bottom edge";
    EXPECT_EQ(column(code, 0), horizontal[kind(a[2])]) << code << " left edge";
    EXPECT_EQ(column(code, 7), horizontal[kind(a[3])]) << code << " right edge";
  }
}

}  // namespace
