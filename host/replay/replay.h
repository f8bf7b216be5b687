// The replay host: input, clock and randomness from a script; a trace of the
// speaker, the console and the exit on standard output; PNG shots.
#pragma once
#include "host/host.h"
#include "host/machine/script.h"
#include <cstdint>
#include <string>
#include <vector>

// Loads the script and runs the lines that set up the machine (those of
// IsSetUpVerb) up to the first other line. Verifying, the run writes no
// trace and takes no shot.
void StartReplay(ReplayScript script, bool verifying = false);

// A game the run played: the game's figures (those of its end once it is
// over) and the name it entered the records with, the deal it was dealt (an
// empty id when none), and its time by the machine's clock from its
// beginning to its end, or to the run's end.
struct ReplayGame {
  HostGame figures;
  std::string name;
  bool over = false;
  std::string dealId;
  uint64_t dealSeed = 0;
  int64_t beganMs = 0, endedMs = 0;
};
extern std::vector<ReplayGame> PlayedGames;

// What ended the run when it ended otherwise than with the program's exit
// and every expect line holding: the runner's message, else "".
extern std::string ReplayFault;

// After StartReplay: from then on standard output holds no trace but, for
// each game that ends, its line of history.csv without the recording's name.
void PrintHistoryInstead();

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
