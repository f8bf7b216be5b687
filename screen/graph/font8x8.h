// The 8 x 8 bitmap font: all 256 code page 437 codes, one byte per glyph
// row, top row first, most significant bit leftmost. Generated at build time
// from font8x8.txt.
#pragma once
#include <cstdint>

extern const uint8_t Font8x8[256][8];
