// Rectangles given as design values, as every screen draws them and tests
// the mouse's presses against them.
#pragma once
#include "host/host.h"
#include <vector>

struct DesignBox { int left, top, right, bottom; };

// A Bar3D: solid fill, outlined on its own edges in the drawing colour.
void FilledBox(int fill, int left, int top, int right, int bottom);
void FilledBox(int fill, const DesignBox& box);
// A plain Bar in the fill colour, no outline: how areas are cleared.
void ClearArea(int fill, int left, int top, int right, int bottom);
// True when the last press (MouseX, MouseY) lies strictly inside the box:
// a press on its outline does not count.
bool PressedInside(const DesignBox& box);
// The first of count boxes that the last press lies strictly inside, or -1.
int PressedBox(const DesignBox* boxes, int count);
// The pixels strictly inside each box, as buttons: what a press on it acts on.
std::vector<HostTarget> ButtonTargets(const DesignBox* boxes, int count);
