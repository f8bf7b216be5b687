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

// A target row's columns, screen pixel by screen pixel: those that show
// the pixel alone, then those of the seam between it and its right
// neighbour, each with its weight's place among the blends. The blends hold,
// for each distinct weight, every pair of registers blended at it.
struct ScaledSpan { int first, firstSeam, alone, seams; };  // its columns begin at first, its seams' at firstSeam
struct ScaledColumns {
  std::vector<ScaledSpan> spans;  // one a screen pixel
  std::vector<int> seams;         // [weight's slot][0][0] of each seam column, in order, then zeros
  std::vector<uint32_t> blends;   // [weight's slot][a][b]
  int size = 0;                   // the target's columns
  int mostAlone = 0, mostSeams = 0;
  uint32_t colours[16];
  uint64_t doubled[16];  // each register's colour twice: a block of factor 2
  int wholeFactor;       // when the columns are just blocks of this many, else 0
};

// The columns of taps as AxisTaps makes them (in order, each a pixel alone
// or between neighbours) with the 16 registers' pixel values (8-bit
// channels).
void MakeColumns(const std::vector<Tap>& taps, const uint32_t colours[16], ScaledColumns& columns);

// One screen row (registers) scaled across the target's columns: at whole
// factors one look-up and one store of a block per screen pixel.
void ScaleRow(const ScaledColumns& columns, const uint8_t* in, uint32_t* out);

// b's part of weight / 256, a's the rest, in each 8-bit channel of a pixel,
// and of every pixel of two rows.
uint32_t Blend(uint32_t a, uint32_t b, int weight);
void BlendRows(const uint32_t* a, const uint32_t* b, int weight, uint32_t* out, int pixels);
