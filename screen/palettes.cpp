// The eight palettes: the EGA colour values of registers 0..13, and the one
// in use built from them.
#include "screen/palettes.h"

const uint8_t PaletteTable[PaletteCount][14] = {
    {7, 63, 14, 62, 10, 14, 60, 28, 46, 31, 63, 35, 8, 55},  // Magyar
    {7, 2, 16, 31, 46, 63, 15, 10, 54, 2, 23, 42, 8, 2},     // Ezsterhazy
    {7, 3, 1, 62, 63, 21, 42, 49, 43, 46, 31, 15, 8, 3},     // Danube
    {7, 44, 11, 14, 23, 3, 46, 28, 21, 63, 39, 21, 8, 44},   // Gipsy
    {7, 63, 10, 63, 60, 35, 14, 20, 39, 23, 55, 46, 8, 63},  // Budapest
    {7, 60, 12, 31, 10, 55, 39, 56, 15, 14, 63, 15, 8, 60},  // Hapsburg
    {7, 3, 1, 62, 14, 21, 23, 17, 43, 46, 63, 3, 8, 10},     // Malev
    {7, 60, 11, 46, 62, 60, 42, 28, 14, 31, 63, 42, 8, 60},  // Hungary
};

PaletteType ActivePalette;

void BuildPalette(int palette) {
  if (palette < 1 || palette > PaletteCount) palette = 1;
  ActivePalette.size = 14;
  for (int i = 0; i < 14; i++) ActivePalette.colors[i] = static_cast<int8_t>(PaletteTable[palette - 1][i]);
}
