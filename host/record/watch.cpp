// The recording watched, line by line.
#include "host/record/watch.h"
#include "host/replay/machine.h"
#include <cstdlib>
#include <vector>

namespace {

struct WatchState {
  bool watching = false;
  std::vector<ReplayLine> lines;
  size_t next = 0;
} V;

// The closing expect lines are no input.
bool Ended() { return V.next >= V.lines.size() || V.lines[V.next].verb == "expect"; }

}  // namespace

bool StartWatching(const std::string& text) {
  if (!ParseReplayScript(text, V.lines)) return false;
  V.watching = true;
  Machine = MachineState();
  while (!Ended() && IsSetUpVerb(V.lines[V.next].verb)) ExecuteLine(V.lines[V.next++]);
  return true;
}

bool Watching() { return V.watching; }

WatchStep NextWatchStep() {
  while (!Ended()) {
    const ReplayLine& line = V.lines[V.next++];
    if (line.verb == "shot") continue;
    if (ExecuteLine(line)) return {WatchStep::Input, 0};
    if (line.verb == "wait")
      return {WatchStep::Pass, static_cast<int64_t>(std::strtod(line.argument.c_str(), nullptr) * 1000 + 0.5)};
  }
  return {WatchStep::End, 0};
}
