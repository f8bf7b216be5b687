// The rounding is done in integers, so that an exact half (319.5 at X(320),
// 239.5 and 174.5 at Y(240)) always rounds up.
#include "screen/layout.h"
#include "screen/graph/graph.h"
#include "settings/settings.h"

ScreenLayoutState Layout;

namespace {
int MaxX = 639, MaxY = 479;
}

int16_t X(int v) { return static_cast<int16_t>((2 * v * MaxX + 640) / 1280); }
int16_t Y(int v) { return static_cast<int16_t>((2 * v * MaxY + 480) / 960); }

void ComputeScreenLayout() {
  MaxX = GetMaxX();
  MaxY = GetMaxY();
  Layout.XScale = MaxX / 640.0;
  Layout.YScale = MaxY / 480.0;
  Layout.CellHeight = Y(39);
  Layout.CellWidth = X(25);
}

void ComputeBoardGeometry() {
  Layout.BoardColumns = static_cast<int16_t>(2 * Settings.BoardSize + 5);
  Layout.BoardRows = static_cast<int16_t>(2 * Settings.BoardSize + 4);
  Layout.BoardLeft = X(20);
  Layout.BoardTop = Y(39);
  Layout.BoardRight = static_cast<int16_t>(Layout.BoardLeft + (Layout.CellWidth + 1) * Layout.BoardColumns + 2);
  Layout.BoardBottom = static_cast<int16_t>(Layout.BoardTop + (Layout.CellHeight + 1) * Layout.BoardRows + 2);
  Layout.DealSize = static_cast<int16_t>(Layout.BoardColumns * Layout.BoardRows);
}
