#include "screen/boxes.h"
#include "io/input.h"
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

void FilledBox(int fill, const DesignBox& box) { FilledBox(fill, box.left, box.top, box.right, box.bottom); }

bool PressedInside(const DesignBox& box) {
  return X(box.left) < Input.MouseX && Input.MouseX < X(box.right) && Y(box.top) < Input.MouseY &&
         Input.MouseY < Y(box.bottom);
}

int PressedBox(const DesignBox* boxes, int count) {
  for (int i = 0; i < count; i++)
    if (PressedInside(boxes[i])) return i;
  return -1;
}

std::vector<HostTarget> ButtonTargets(const DesignBox* boxes, int count) {
  std::vector<HostTarget> targets;
  for (int i = 0; i < count; i++) {
    const DesignBox& b = boxes[i];
    targets.push_back({HostTargetKind::Button, X(b.left) + 1, Y(b.top) + 1, X(b.right) - 1, Y(b.bottom) - 1});
  }
  return targets;
}
