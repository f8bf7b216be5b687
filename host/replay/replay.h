// The replay host: input, clock and randomness from a script; a trace of the
// speaker, the console and the exit on standard output; PNG shots.
#pragma once
#include "host/machine/script.h"
#include <cstdint>
#include <string>
#include <vector>

// Loads the script and runs the lines that set up the machine (those of
// IsSetUpVerb) up to the first other line.
void StartReplay(ReplayScript script);

// The frame as presented last (registers) and its colours, for shots: the
// graphics library's framebuffer itself, or a blank one before the first
// present.
struct ReplayFrame {
  int width = 0, height = 0;
  const uint8_t* pixels = nullptr;
  uint32_t colours[16] = {};
};
extern ReplayFrame LastFrame;

// The end of the run with its exit status (the program's exit code, or the
// runner's own status), thrown by the host: korvale-replay ends with it, and
// a caller that runs the program in its own process (a fuzz target) goes on.
struct ReplayEnded {
  int status;
};
