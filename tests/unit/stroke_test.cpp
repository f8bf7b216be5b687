/*
 * Tests text drawn as line segments by measuring it and by recording what is drawn. StrokeTextDraw
 * passes each segment to a callback, Capture, which appends it to a shared list; Draw empties that
 * list, runs the drawing and returns a copy. The tests then compare the segments with the reported
 * width and height, or one drawing with another.
 */
#include "screen/graph/stroke.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double kTitleSx = 13.0 / 8;
constexpr double kTitleSy = 17.0 / 16;

struct Segment {
  int x1, y1, x2, y2;
  // Lets whole drawings be compared as vectors, which also makes the order of the segments count.
  bool operator==(const Segment&) const = default;
};

// Capture receives only coordinates, so the list it fills has to be global.
std::vector<Segment> gSegments;

void Capture(int x1, int y1, int x2, int y2) { gSegments.push_back({x1, y1, x2, y2}); }

std::vector<Segment> Draw(int x, int y, const std::string& text, double sx, double sy) {
  gSegments.clear();
  StrokeTextDraw(x, y, text, sx, sy, Capture);
  // Returning a copy keeps an earlier result intact when the next call clears the list.
  return gSegments;
}

TEST(Stroke, TitleFitsTheTitleBar) {
  // The title bar (280 x 40) is the narrower of the two; keep a few pixels either side.
  const int width = StrokeTextWidth("KORVALE", kTitleSx);
  EXPECT_LT(width, 280 - 8);
  EXPECT_GT(width, 200);
  EXPECT_LE(StrokeTextHeight(kTitleSy), 40);

  // The capitals are 20..26 pixels tall and fill the box's lower three quarters.
  const std::vector<Segment> segs = Draw(0, 0, "KORVALE", kTitleSx, kTitleSy);
  ASSERT_FALSE(segs.empty());
  // Start values far outside the drawing, so the first segment replaces both.
  int top = 1000, bottom = -1000;
  for (const Segment& s : segs) {
    top = std::min({top, s.y1, s.y2});
    bottom = std::max({bottom, s.y1, s.y2});
  }
  EXPECT_GE(bottom - top, 20);
  EXPECT_LE(bottom - top, 26);
  EXPECT_NEAR(top, StrokeTextHeight(kTitleSy) / 4, 1);
  EXPECT_NEAR(bottom, StrokeTextHeight(kTitleSy), 1);
}

TEST(Stroke, WidthIsAdditive) {
  const char* pairs[][2] = {{"K", "O"}, {"R", "V"}, {"A", "LE"}, {"KORV", "ALE"}, {"a", "g"}, {"0", "9"}};
  for (const auto& p : pairs) {
    const std::string a = p[0], b = p[1];
    for (double sx : {1.0, kTitleSx, 0.7}) {
      const int joined = StrokeTextWidth(a + b, sx);
      const int split = StrokeTextWidth(a, sx) + StrokeTextWidth(b, sx);
      // Widths are whole pixels, so fractions are lost once for the joined text but twice for the
      // parts: 10.4 + 10.4 could round to 21 joined and 10 + 10 split.
      EXPECT_LE(std::abs(joined - split), 1) << a << b << " at " << sx;
    }
  }
}

TEST(Stroke, SegmentsStayInsideTheBox) {
  // Descenders (of J, Q, the lowercase, some digits, commas) reach below the box;
  // everything stays within the width.
  const char* texts[] = {"KORVALE", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz",
                         "0123456789 .,:;!?"};
  for (const char* text : texts) {
    // Converting to std::string compares the characters; comparing the bare pointers would compare
    // addresses.
    const bool belowBox = std::string(text) != "KORVALE";
    for (double s : {1.0, kTitleSx, kTitleSy, 0.5}) {
      const int x = 17, y = 9;
      const int width = StrokeTextWidth(text, s), height = StrokeTextHeight(s);
      const std::vector<Segment> segs = Draw(x, y, text, s, s);
      // More segments than characters, even in the text with a space, which draws nothing.
      EXPECT_GT(segs.size(), std::string(text).size()) << text;
      for (const Segment& seg : segs) {
        for (int px : {seg.x1, seg.x2}) {
          EXPECT_GE(px, x) << text << " at " << s;
          EXPECT_LE(px, x + width) << text << " at " << s;
        }
        for (int py : {seg.y1, seg.y2}) {
          EXPECT_GE(py, y) << text << " at " << s;
          if (!belowBox) {
            EXPECT_LE(py, y + height) << text << " at " << s;
          }
        }
      }
    }
  }
}

TEST(Stroke, SpaceAdvancesWithoutDrawing) {
  EXPECT_TRUE(Draw(0, 0, " ", 1, 1).empty());
  const int space = StrokeTextWidth(" ", 1);
  EXPECT_GT(space, 0);
  // Exact equality, with no pixel of tolerance, is asked for only at scale 1.
  EXPECT_EQ(StrokeTextWidth("K K", 1), 2 * StrokeTextWidth("K", 1) + space);

  // At scale 1 "K K" is the K drawn twice, the second one a K and a space further on.
  std::vector<Segment> expected = Draw(5, 3, "K", 1, 1);
  for (const Segment& s : Draw(5 + StrokeTextWidth("K ", 1), 3, "K", 1, 1)) expected.push_back(s);
  EXPECT_EQ(Draw(5, 3, "K K", 1, 1), expected);
}

TEST(Stroke, UnknownCharactersAreSkipped) {
  // The zero byte needs the count constructor, since a literal would end at it and give an empty
  // string. The last entry is one accented letter in UTF-8, and both of its bytes must be skipped.
  const std::string unknown[] = {std::string(1, '\0'), "\x01", "\x1f", "\x7f", "\x80", "\xff", "\xc3\xa9"};
  const std::vector<Segment> ko = Draw(4, 2, "KO", kTitleSx, kTitleSy);
  for (const std::string& u : unknown) {
    EXPECT_TRUE(Draw(0, 0, u, kTitleSx, kTitleSy).empty());
    EXPECT_EQ(StrokeTextWidth(u, kTitleSx), 0);
    EXPECT_EQ(StrokeTextWidth("K" + u + "O", kTitleSx), StrokeTextWidth("KO", kTitleSx));
    // A skipped character must not shift the O either, so the segments have to match exactly.
    EXPECT_EQ(Draw(4, 2, "K" + u + "O", kTitleSx, kTitleSy), ko);
  }
}

}  // namespace
