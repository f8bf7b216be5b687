// Starts graphics on the replay host for a unit test, on a VGA or EGA card.
#pragma once
#include "host/replay/replay.h"
#include "screen/palette.h"
#include "screen/layout.h"
#include <string>

inline void StartTestDisplay(const std::string& display, const std::string& moreScript = "") {
  ReplayScript script;
  ParseReplayScript("display " + display + "\n" + moreScript, script);
  StartReplay(std::move(script));
  StartGraphics();
  ComputeBoardGeometry();
}
