// The desktop's even scaling: whole factors exact, every screen pixel the
// same span between them, seams blended.
#include "host/desktop/scale.h"
#include <gtest/gtest.h>

namespace {

// How many target pixels show screen pixel p alone.
std::vector<int> Spans(const std::vector<Tap>& taps, int screen) {
  std::vector<int> spans(static_cast<size_t>(screen));
  for (const Tap& t : taps)
    if (t.weight == 0) spans[static_cast<size_t>(t.a)]++;
  return spans;
}

}  // namespace

TEST(Scale, WholeFactorsAreBlocksWithoutBlends) {
  for (int factor : {1, 2, 3}) {
    const std::vector<Tap> taps = AxisTaps(640, factor, 640 * factor);
    ASSERT_EQ(taps.size(), 640u * factor);
    for (int o = 0; o < 640 * factor; o++) {
      EXPECT_EQ(taps[static_cast<size_t>(o)].a, o / factor);
      EXPECT_EQ(taps[static_cast<size_t>(o)].weight, 0);
    }
  }
}

TEST(Scale, BetweenFactorsEveryPixelTakesTheSameSpan) {
  struct Case { int screen, factor, size; };
  for (Case c : {Case{640, 2, 1333}, Case{480, 2, 1080}, Case{640, 1, 800}, Case{350, 2, 960}}) {
    SCOPED_TRACE(std::to_string(c.screen) + " -> " + std::to_string(c.size));
    const std::vector<Tap> taps = AxisTaps(c.screen, c.factor, c.size);
    // Plain nearest scaling would give some pixels one more column than others
    // and no seams; here the pure spans differ by at most one, every seam
    // lies between neighbours, and weights grow across a seam.
    const std::vector<int> spans = Spans(taps, c.screen);
    const auto [least, most] = std::minmax_element(spans.begin() + 1, spans.end() - 1);
    EXPECT_LE(*most - *least, 1);
    int seams = 0;
    for (size_t o = 0; o < taps.size(); o++) {
      const Tap& t = taps[o];
      if (t.weight == 0) continue;
      seams++;
      EXPECT_EQ(t.b, t.a + 1);
      EXPECT_GT(t.weight, 0);
      EXPECT_LE(t.weight, 256);
      if (o > 0 && taps[o - 1].a == t.a && taps[o - 1].weight) {
        EXPECT_GT(t.weight, taps[o - 1].weight);
      }
    }
    EXPECT_GE(seams, c.screen - 2) << "a seam between every two neighbours";
  }
}

TEST(Scale, WholeFactorRowsAreBlocks) {
  uint32_t colours[16];
  for (int i = 0; i < 16; i++) colours[i] = 0x100000u * static_cast<uint32_t>(i) + 7;
  ScaledColumns columns;
  MakeColumns(AxisTaps(8, 3, 24), colours, columns);
  EXPECT_EQ(columns.wholeFactor, 3);
  const uint8_t row[8] = {1, 2, 3, 4, 5, 6, 7, 15};
  std::vector<uint32_t> out(24);
  ScaleRow(columns, row, out.data());
  for (int o = 0; o < 24; o++) EXPECT_EQ(out[static_cast<size_t>(o)], colours[row[o / 3]]) << o;
  MakeColumns(AxisTaps(8, 3, 25), colours, columns);
  EXPECT_EQ(columns.wholeFactor, 0) << "between factors";
}

TEST(Scale, RowsTakeTheirRegistersColoursAndBlendSeams) {
  uint32_t colours[16];
  for (int i = 0; i < 16; i++) colours[i] = 0x010101u * static_cast<uint32_t>(i * 16);
  const std::vector<Tap> taps = AxisTaps(4, 2, 9);
  ScaledColumns columns;
  MakeColumns(taps, colours, columns);
  const uint8_t row[4] = {0, 15, 15, 4};
  std::vector<uint32_t> out(9);
  ScaleRow(columns, row, out.data());
  for (size_t o = 0; o < 9; o++) {
    const Tap& t = taps[o];
    EXPECT_EQ(out[o], Blend(colours[row[t.a]], colours[row[t.b]], t.weight)) << o;
  }
  EXPECT_EQ(out[0], colours[0]);
  EXPECT_EQ(out[8], colours[4]);
  EXPECT_EQ(Blend(0x000000, 0xFFFFFF, 128), 0x7F7F7Fu);
  const uint32_t a[2] = {0x102030, 0xFFFFFF}, b[2] = {0x305070, 0x000000};
  uint32_t mixed[2];
  BlendRows(a, b, 64, mixed, 2);
  EXPECT_EQ(mixed[0], Blend(a[0], b[0], 64));
  EXPECT_EQ(mixed[1], Blend(a[1], b[1], 64));
}

// Every column of a row is its tap's blend, at the widths of common windows
// and displays (whole factors and between them), for runs of one register
// and lone pixels alike; nothing past the row is written.
TEST(Scale, RowsMatchTheirTapsAtEveryWidth) {
  uint32_t colours[16];
  for (int i = 0; i < 16; i++) colours[i] = 0x0F1E2Du * static_cast<uint32_t>(i) ^ 0x804020u;
  std::vector<uint8_t> row(640);
  for (size_t x = 0; x < row.size(); x++) row[x] = static_cast<uint8_t>(x < 320 ? x / 23 % 16 : x * 7 % 16);
  for (int size : {640, 700, 800, 1024, 1280, 1333, 1440, 1600, 1920, 2048, 2560, 2880, 3000}) {
    SCOPED_TRACE(size);
    const std::vector<Tap> taps = AxisTaps(640, size / 640, size);
    ScaledColumns columns;
    MakeColumns(taps, colours, columns);
    std::vector<uint32_t> out(static_cast<size_t>(size) + 4, 0xDEADBEEF);
    ScaleRow(columns, row.data(), out.data());
    for (size_t o = 0; o < taps.size(); o++) {
      const Tap& t = taps[o];
      ASSERT_EQ(out[o], Blend(colours[row[static_cast<size_t>(t.a)]], colours[row[static_cast<size_t>(t.b)]], t.weight))
          << o;
    }
    for (size_t o = taps.size(); o < out.size(); o++) EXPECT_EQ(out[o], 0xDEADBEEFu);
  }
}

TEST(Scale, BlendedRowsOfAnyLengthBlendEachPixel) {
  std::vector<uint32_t> a(11), b(11);
  for (uint32_t i = 0; i < 11; i++) {
    a[i] = 0x010203u * (i * 19 + 5);
    b[i] = 0xFFFFFFu - 0x030201u * (i * 11);
  }
  for (int pixels : {1, 3, 4, 7, 11}) {
    std::vector<uint32_t> out(12, 0xDEADBEEF);
    BlendRows(a.data(), b.data(), 77, out.data(), pixels);
    for (int i = 0; i < pixels; i++) EXPECT_EQ(out[static_cast<size_t>(i)], Blend(a[i], b[i], 77)) << pixels << " " << i;
    EXPECT_EQ(out[static_cast<size_t>(pixels)], 0xDEADBEEFu);
  }
}
