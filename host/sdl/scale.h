// The even scaling of the screen to the window: each axis scaled by the
// largest whole factor that fits (nearest), that image then stretched
// linearly to the final size, centres of pixels to centres of pixels. So at
// whole factors the picture is pixel-exact, and between them every screen
// pixel covers the same span with only a blended seam between neighbours.
#pragma once
#include <cstdint>
#include <vector>

// One target pixel of a scaled axis: the screen pixels a and b that its
// sample lies between, and b's weight out of 256 (0 just when a == b).
struct Tap { int a, b, weight; };

// The taps of an axis of screen pixels scaled by factor, then to size.
std::vector<Tap> AxisTaps(int screen, int factor, int size);

// A target row's columns: for each, its tap's screen columns and where the
// colours of its weight begin among the blends; the blends hold, for each
// distinct weight, every pair of registers blended at it.
struct ScaledColumn { int a, b, blends; };
struct ScaledColumns {
  std::vector<ScaledColumn> columns;
  std::vector<uint32_t> blends;  // [weight's slot][a][b]; slot 0 is weight 0
  uint32_t colours[16];
  int wholeFactor;  // when the columns are just blocks of this many, else 0
};

// The columns of taps with the 16 registers' pixel values (8-bit channels).
void MakeColumns(const std::vector<Tap>& taps, const uint32_t colours[16], ScaledColumns& columns);

// One screen row (registers) scaled across the target's columns.
void ScaleRow(const ScaledColumns& columns, const uint8_t* in, uint32_t* out);

// b's part of weight / 256, a's the rest, in each 8-bit channel of a pixel,
// and of every pixel of two rows.
uint32_t Blend(uint32_t a, uint32_t b, int weight);
void BlendRows(const uint32_t* a, const uint32_t* b, int weight, uint32_t* out, int pixels);
