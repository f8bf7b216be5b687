// Watching a recording: its lines drive the scripted machine as the replay
// host's do, while the host lets the time of its wait lines pass at the
// pace the player sets.
#pragma once
#include <cstdint>
#include <string>

// Parses the recording and runs its set-up lines (its files are written in
// the current folder); false when it is no script that can be played.
bool StartWatching(const std::string& text);
bool Watching();

// What the next line asks of the host's wait: Pass, ms milliseconds to let
// pass before asking again; Input, an input event arrived and the wait
// returns; End, the recording has no more input.
struct WatchStep {
  enum Kind { Pass, Input, End } kind;
  int64_t ms;
};
WatchStep NextWatchStep();
