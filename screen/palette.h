// Graphics start-up and the eight palettes.
#pragma once
#include "screen/graph/graph.h"
#include <cstdint>

extern const uint8_t PaletteTable[8][14];
extern PaletteType ActivePalette;

void StartGraphics();
void BuildPalette(int palette);
void NextPalette();
