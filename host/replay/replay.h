// The replay host: input, clock and randomness from a script; a trace of the
// speaker, the console and the exit on standard output; PNG shots.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ReplayLine {
  int number;            // line number in the script, for messages
  std::string verb;      // display, mouse, clock, date, random, key, type, click, wait, shot, close
  std::string argument;  // the rest of the line
};

// Parses a whole script; on an error prints "korvale-replay: LINE: message"
// and returns false.
bool ParseReplayScript(const std::string& text, std::vector<ReplayLine>& lines);

// Loads the script and runs the lines that set up the machine (display,
// mouse, clock, date, random) up to the first other line.
void StartReplay(std::vector<ReplayLine> lines);

// The directives that set the machine up: the leading run of them is
// executed before the program starts.
bool IsSetUpVerb(const std::string& verb);

// Days of a month (1..12) of a year.
int DaysInMonth(int year, int month);

// Writes the last presented frame as an 8-bit indexed PNG; false on failure.
bool WriteShot(const std::string& path);

// The frame as presented last (registers) and its colours, for shots.
struct ReplayFrame {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  uint32_t colours[16] = {};
};
extern ReplayFrame LastFrame;
