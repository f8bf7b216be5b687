// korvale-replay --verify: a recording replayed in a private folder, within
// limits, and what it played told as one JSON object on standard output.
#pragma once
#include <cstddef>
#include <string>

struct VerifyLimits {
  long cpuSeconds = 30;    // processor time of the replay
  long memoryMib = 512;    // its address space
  long wallSeconds = 120;  // real time, however the replay spends it
};

// The most bytes a verified recording may hold.
constexpr size_t MaxVerifiedBytes = size_t{1} << 20;

// The exit status of a recording refused for one of the limits.
constexpr int OverLimitStatus = 5;

// Replays the recording file in a temporary folder made for it and removed
// after, in a child process held to limits, and prints the verdict with the
// games played. Returns the exit status: 0 verified, 4 when an expect line
// or a deal does not hold, 2 for a malformed recording, 3 when it ends
// while the game waits, OverLimitStatus over a limit, else the program's
// own nonzero exit code.
int VerifyRecording(const std::string& file, const VerifyLimits& limits);
