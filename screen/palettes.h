// The eight palettes and the one in use.
#pragma once
#include "screen/graph/graph.h"
#include "settings/settings.h"
#include <cstdint>

extern const uint8_t PaletteTable[PaletteCount][14];
extern PaletteType ActivePalette;

// Builds ActivePalette from palette 1..PaletteCount (1 for any other).
void BuildPalette(int palette);
