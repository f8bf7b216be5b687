// Watching a recording: its lines drive the scripted machine as the replay
// host's do, while the host lets the time of its wait lines pass at the
// pace the player sets.
#pragma once
#include <cstdint>
#include <string>

// Parses the recording; false, with "LINE: message" in error, when it is no
// script that can be played. A last line without its newline is left out
// (WatchTornLine names it, else 0).
bool StartWatching(std::string text, std::string& error);
bool Watching();
int WatchTornLine();

// Runs the next of the recording's set-up lines (its files are written in
// the current folder); false when the set-up is done. One line at a time,
// so that the host can answer a signal between them.
bool SetUpWatchLine();

// The recording has a screen to show: its set-up does not say display none.
bool WatchHasScreen();

// What the next lines ask of the host's wait: Pass, ms milliseconds to let
// pass before asking again (0 after a long run of lines that are neither
// input nor wait); Input, an input event arrived and the wait returns; End,
// the recording has no more input.
struct WatchStep {
  enum Kind { Pass, Input, End } kind;
  int64_t ms;
};
WatchStep NextWatchStep();

// A game begins: a deal line that comes next deals it.
void WatchGameBegins();

// A look of the program: the busy lines whose time has come are run.
void WatchTakeArrivedInput();
