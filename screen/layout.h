// Screen layout: the 640 x 480 design grid turned into pixels, and the board
// geometry of the board size in force.
#pragma once
#include <cstdint>

struct ScreenLayoutState {
  double XScale = 1, YScale = 1;
  int16_t CellWidth = 0, CellHeight = 0;
  int16_t BoardColumns = 0, BoardRows = 0, DealSize = 0;
  int16_t BoardLeft = 0, BoardTop = 0, BoardRight = 0, BoardBottom = 0;
  int16_t DetectedDriver = 0;  // 9 = VGA
};
extern ScreenLayoutState Layout;

// The pixel column and row of a design value: v x GetMaxX / 640 and
// v x GetMaxY / 480, rounded to nearest with an exact half rounded up.
int16_t X(int v);
int16_t Y(int v);

void ComputeScreenLayout();
void ComputeBoardGeometry();
