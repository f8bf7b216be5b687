// The recording watched, line by line.
#include "host/record/watch.h"
#include "host/machine/execute.h"
#include "host/machine/machine.h"
#include "host/machine/script.h"
#include <cstdlib>

namespace {

struct WatchState {
  bool watching = false;
  ReplayScript script;
  size_t next = 0;
} V;

// The closing expect lines are no input.
bool Ended() { return V.next >= V.script.lines.size() || V.script.lines[V.next].verb == Verb::Expect; }

}  // namespace

bool StartWatching(std::string text, std::string& error) {
  V = WatchState();
  error = ParseReplayScript(std::move(text), V.script);
  if (!error.empty()) return false;
  V.watching = true;
  Machine = MachineState();
  return true;
}

bool Watching() { return V.watching; }
int WatchTornLine() { return V.script.tornLine; }

bool SetUpWatchLine() {
  if (Ended() || !IsSetUpVerb(V.script.lines[V.next].verb)) return false;
  const ReplayLine& line = V.script.lines[V.next++];
  ExecuteLine(line.verb, V.script.Argument(line));
  return true;
}

bool WatchHasScreen() {
  bool screen = true;  // the last display line of the set-up holds
  for (const ReplayLine& line : V.script.lines) {
    if (!IsSetUpVerb(line.verb)) break;
    if (line.verb == Verb::Display) screen = V.script.Argument(line) != "none";
  }
  return screen;
}

WatchStep NextWatchStep() {
  // A long run of lines that are neither input nor wait is broken up, so
  // that the host answers its window meanwhile.
  for (int run = 0; run < 4096; run++) {
    if (Ended()) return {WatchStep::End, 0};
    const ReplayLine& line = V.script.lines[V.next++];
    const std::string_view argument = V.script.Argument(line);
    if (line.verb == Verb::Shot) continue;
    if (ExecuteLine(line.verb, argument)) return {WatchStep::Input, 0};
    if (line.verb == Verb::Wait)
      return {WatchStep::Pass, static_cast<int64_t>(std::strtod(std::string(argument).c_str(), nullptr) * 1000 + 0.5)};
  }
  return {WatchStep::Pass, 0};
}

void WatchGameBegins() { RunDealLineAtBegin(V.script, V.next); }

void WatchTakeArrivedInput() {
  for (; !Ended() && BusyLineDue(V.script.lines[V.next].verb, V.script.Argument(V.script.lines[V.next])); V.next++)
    ExecuteLine(V.script.lines[V.next].verb, V.script.Argument(V.script.lines[V.next]));
}
