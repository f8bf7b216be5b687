#include "screen/graph/graph.h"
#include "screen/graph/text.h"
#include "screen/palette.h"
#include "screen/palettes.h"
#include "settings/settings.h"
#include "test_display.h"
#include <gtest/gtest.h>

namespace {

int CountColour(int x1, int y1, int x2, int y2, int colour) {
  int n = 0;
  for (int y = y1; y <= y2; y++)
    for (int x = x1; x <= x2; x++) n += GetPixel(x, y) == colour;
  return n;
}

}  // namespace

TEST(Graph, DetectsTheCardAndReportsNone) {
  StartTestDisplay("ega");
  EXPECT_EQ(GetMaxX(), 639);
  EXPECT_EQ(GetMaxY(), 349);
  ReplayScript script;
  ParseReplayScript("display none\n", script);
  StartReplay(std::move(script));
  int driver = 0, mode = 0;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grNotDetected);
  EXPECT_EQ(GraphResult(), grOk) << "reading the result clears it";
  EXPECT_EQ(GraphErrorMsg(grNotDetected), "Graphics hardware not detected");
  StartTestDisplay("vga");
  EXPECT_EQ(GetMaxY(), 479);
}

TEST(Graph, RegistrationRefusesForeignData) {
  const BgiDriver other = {{'X', 0, 0, 0, 0, 0, 0, 0}};
  EXPECT_LT(RegisterBGIdriver(&other), 0);
  EXPECT_EQ(GraphResult(), grInvalidDriver);
  EXPECT_LT(RegisterBGIfont(&other), 0);
  EXPECT_EQ(RegisterBGIfont(&GothicFontData), GothicFont);
  EXPECT_GE(RegisterBGIdriver(&EgaVgaDriver), 0);
}

TEST(Graph, BarsIncludeTheirEdgesAndBar3DIsOutlined) {
  StartTestDisplay("vga");
  ClearViewPort();
  SetFillStyle(1, 10);
  SetColor(12);
  Bar(10, 10, 19, 14);
  EXPECT_EQ(CountColour(0, 0, 100, 100, 10), 10 * 5);
  Bar3D(30, 30, 39, 39, 0, true);
  EXPECT_EQ(CountColour(30, 30, 39, 39, 12), 36) << "outline on the bar's own edges";
  EXPECT_EQ(CountColour(31, 31, 38, 38, 10), 64);
  EXPECT_EQ(CountColour(29, 29, 40, 40, 0), 12 * 12 - 100);
}

TEST(Graph, FillPolyFillsAndOutlinesATriangle) {
  StartTestDisplay("vga");
  ClearViewPort();
  SetColor(12);
  SetFillStyle(1, 5);
  const PointType tri[4] = {{50, 50}, {40, 40}, {60, 40}, {50, 50}};
  FillPoly(4, tri);
  EXPECT_EQ(GetPixel(50, 45), 5);
  EXPECT_EQ(GetPixel(40, 40), 12);
  EXPECT_EQ(GetPixel(50, 40), 12);
  EXPECT_EQ(GetPixel(50, 50), 12);
  EXPECT_EQ(GetPixel(50, 51), 0);
  EXPECT_EQ(CountColour(0, 0, 100, 100, 5) + CountColour(0, 0, 100, 100, 12), CountColour(40, 40, 60, 50, 5) +
                                                                              CountColour(40, 40, 60, 50, 12));
}

TEST(Graph, TextIsJustifiedAndDrawsOnlyGlyphPixels) {
  StartTestDisplay("vga");
  ClearViewPort();
  SetColor(12);
  SetTextStyle(DefaultFont, 0, 1);
  struct Case { int h; int left; };
  for (Case c : {Case{LeftText, 100}, Case{CenterText, 100 - 12}, Case{RightText, 100 - 24}}) {
    ClearViewPort();
    SetTextJustify(c.h, CenterText);
    OutTextXY(100, 50, "\xDB\xDB\xDB");  // three full blocks: a solid 24 x 8 box
    EXPECT_EQ(CountColour(c.left, 46, c.left + 23, 53, 12), 24 * 8) << c.h;
    EXPECT_EQ(CountColour(0, 0, 200, 100, 12), 24 * 8) << c.h;
  }
  ClearViewPort();
  SetFillStyle(1, 3);
  Bar(0, 0, 50, 20);
  SetTextJustify(LeftText, CenterText);
  OutTextXY(0, 10, "  ");
  EXPECT_EQ(CountColour(0, 0, 50, 20, 3), 51 * 21) << "blanks draw nothing";
  SetTextStyle(DefaultFont, 0, 2);
  EXPECT_EQ(TextWidth("ab"), 32);
  EXPECT_EQ(TextHeight("ab"), 16);
  SetTextStyle(DefaultFont, 0, 1);
}

TEST(Graph, OutTextAdvancesTheCurrentPosition) {
  StartTestDisplay("vga");
  MoveTo(100, 60);
  OutText("abc");
  EXPECT_EQ(GetX(), 124);
  MoveRel(-8, 0);
  EXPECT_EQ(GetX(), 116);
  EXPECT_EQ(GetY(), 60);
  ClearViewPort();
  EXPECT_EQ(GetX(), 0);
}

TEST(Graph, ImagesComeBackUnchanged) {
  StartTestDisplay("vga");
  ClearViewPort();
  for (int i = 0; i < 200; i++) PutPixel(20 + i % 17, 30 + i / 17, i % 16);
  std::vector<uint8_t> saved;
  GetImage(20, 30, 36, 41, saved);
  std::vector<int> before;
  for (int y = 30; y <= 41; y++)
    for (int x = 20; x <= 36; x++) before.push_back(GetPixel(x, y));
  SetFillStyle(1, 10);
  Bar(0, 0, 100, 100);
  PutImage(20, 30, saved, 0);
  std::vector<int> after;
  for (int y = 30; y <= 41; y++)
    for (int x = 20; x <= 36; x++) after.push_back(GetPixel(x, y));
  EXPECT_EQ(before, after);
  EXPECT_EQ(GetPixel(19, 30), 10);
}

TEST(Palette, AllPaletteSetsRegisters0To13AndKeeps14And15) {
  StartTestDisplay("vga");
  for (int p = 1; p <= 8; p++) {
    BuildPalette(p);
    EXPECT_EQ(ActivePalette.size, 14);
    EXPECT_EQ(ActivePalette.colors[0], 7) << "background light grey in every palette";
    EXPECT_EQ(ActivePalette.colors[12], 8) << "outlines dark blue in every palette";
  }
  BuildPalette(3);
  EXPECT_EQ(ActivePalette.colors[7], 49);
  EXPECT_EQ(EgaColourRgb(7), 0xAAAAAAu);
  EXPECT_EQ(EgaColourRgb(8), 0x000055u) << "bit 3 is blue at one third";
  EXPECT_EQ(EgaColourRgb(63), 0xFFFFFFu);
  EXPECT_EQ(EgaColourRgb(20), 0xAA5500u) << "brown: red two thirds, green one third";
}

TEST(Palette, NextPaletteCyclesThroughEight) {
  StartTestDisplay("vga");
  Settings.PaletteNumber = 6;
  int seen[10] = {};
  for (int i = 0; i < 8; i++) {
    NextPalette();
    seen[Settings.PaletteNumber]++;
  }
  EXPECT_EQ(Settings.PaletteNumber, 6) << "eight steps bring the palette back";
  for (int p = 1; p <= 8; p++) EXPECT_EQ(seen[p], 1);
  Settings.PaletteNumber = 8;
  NextPalette();
  EXPECT_EQ(Settings.PaletteNumber, 1);
  Settings = SettingsState();
}
