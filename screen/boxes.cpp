#include "screen/boxes.h"
#include "screen/graph/graph.h"
#include "screen/layout.h"

void FilledBox(int fill, int left, int top, int right, int bottom) {
  SetFillStyle(1, fill);
  Bar3D(X(left), Y(top), X(right), Y(bottom), 0, true);
}

void ClearArea(int fill, int left, int top, int right, int bottom) {
  SetFillStyle(1, fill);
  Bar(X(left), Y(top), X(right), Y(bottom));
}
