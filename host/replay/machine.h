// The machine that the replay language describes: a key queue, the mouse
// driver's press counter, a clock, a date and a queue of random fractions.
// The replay host runs a script's lines on it; the desktop and web hosts run
// the lines they record on it, so that replaying a recording is the same run.
#pragma once
#include "host/host.h"
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct ReplayLine {
  int number;            // line number in the script, for messages
  std::string verb;      // display, mouse, prefer, clock, ..., click, wait, shot, close, away, back, expect
  std::string argument;  // the rest of the line
};

// Parses a whole script; on an error prints "korvale-replay: LINE: message"
// and returns false.
bool ParseReplayScript(const std::string& text, std::vector<ReplayLine>& lines);

// The directives that set the machine up: the leading run of them is
// executed before the program starts.
bool IsSetUpVerb(const std::string& verb);

// Days of a month (1..12) of a year.
int DaysInMonth(int year, int month);

struct MachineState {
  HostDisplay display = HostDisplay::Vga;
  bool mouse = false;
  int64_t clockMs = 12LL * 3600 * 1000;  // time of day
  int64_t elapsedMs = 0;                 // all the time passed since the start
  int year = 2000, month = 1, day = 1;
  std::deque<double> randoms;
  uint64_t seed = 0;
  std::deque<uint8_t> keys;
  int presses = 0;
  uint16_t pressX = 0, pressY = 0;
  bool quit = false;
  HostPreferences preferences;  // all off unless a prefer line says otherwise
  bool away = false;            // the window went away and has not come back
};
extern MachineState Machine;

// Executes one line (not shot, not expect); true when it delivered an input
// event. A file line writes its file in the current folder.
bool ExecuteLine(const ReplayLine& line);

// The clock moves on; past midnight the date does too.
void AdvanceClock(int64_t ms);

// Every host answers host.h's keyboard, mouse, clock, random, away and
// preference calls from this machine (machine.cpp).

// The lines of a text (split at '\n'; a last line needs none), the words of
// a line (split at white space) and the runs of decimal digits in a text as
// numbers (at most INT32_MAX each). Plain splitting keeps the stream and scan
// libraries, and their size, out of the web build.
std::vector<std::string> LinesOf(const std::string& text);
std::vector<std::string> WordsOf(const std::string& line);
std::vector<int> NumbersOf(const std::string& text);

// Bytes as hexadecimal digits and back; false on anything but pairs of digits.
std::string HexOf(const std::vector<uint8_t>& bytes);
bool BytesOfHex(const std::string& hex, std::vector<uint8_t>& bytes);

// The game files that file and expect lines may name: the settings, the
// records and the two help files.
extern const char* const HelpFileNames[2];
bool IsGameFileName(const std::string& name);

// One message per expect line whose file in the current folder does not hold
// exactly its bytes; none when all hold.
std::vector<std::string> UnmetExpectations(const std::vector<ReplayLine>& lines);
