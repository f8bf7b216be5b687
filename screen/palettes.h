// The eight palettes and the one in use.
#pragma once
#include "screen/graph/graph.h"
#include <cstdint>

extern const uint8_t PaletteTable[8][14];
extern PaletteType ActivePalette;

// Builds ActivePalette from palette 1..8 (1 for any other).
void BuildPalette(int palette);
