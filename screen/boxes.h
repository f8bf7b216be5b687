// Rectangles given as design values, as every screen draws them.
#pragma once

// A Bar3D: solid fill, outlined on its own edges in the drawing colour.
void FilledBox(int fill, int left, int top, int right, int bottom);
// A plain Bar in the fill colour, no outline: how areas are cleared.
void ClearArea(int fill, int left, int top, int right, int bottom);
