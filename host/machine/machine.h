// The machine that the replay language describes: a key queue, the mouse
// driver's press counter, a clock, a date and a queue of random fractions.
// The replay host runs a script's lines on it; the desktop and web hosts run
// the lines they record on it, so that replaying a recording is the same run.
// Every host answers host.h's keyboard, mouse, clock, random, away and
// preference calls from this machine (machine.cpp).
#pragma once
#include "host/host.h"
#include "host/preferences.h"
#include <cstdint>
#include <deque>
#include <string>

struct MachineState {
  HostDisplay display = HostDisplay::Vga;
  bool mouse = false;
  int64_t clockMs = 12LL * 3600 * 1000;  // time of day
  int64_t elapsedMs = 0;                 // all the time passed since the start
  int year = 2000, month = 1, day = 1;
  std::deque<double> randoms;
  uint64_t seed = 0;
  // A deal line's deal: from the next draw on (the first of the game that
  // follows) the fractions come from the generator seeded with its seed.
  std::string dealId;
  uint64_t dealSeed = 0;
  bool dealPending = false;
  std::deque<uint8_t> keys;
  int presses = 0;
  uint16_t pressX = 0, pressY = 0;
  bool quit = false;
  HostPreferences preferences = DefaultPreferences(&PreferenceDefaults::replay);  // until a prefer line
  bool away = false;            // the window went away and has not come back
  bool saveRequested = false;   // the host asks the game to save now
  bool undo = false;            // the player asked to take back the last action
  int64_t inputMs = 0;          // elapsedMs when the last input event but a busy one arrived
  int64_t lookMs = -1;          // elapsedMs at the last look since an input event, else -1
};
extern MachineState Machine;

// A look at the input without waiting (a key, a press or the player's
// absence checked) sees every input event that has arrived. So at the first
// look after an input event, and at every look after the program's time
// moved on since the previous one, the machine asks its host for the input
// that arrived meanwhile with HostTakeArrivedInput (host.h): the replay host
// runs the busy lines due, a live host hands over (and records as busy
// lines) the events it holds.

// The clock moves on; past midnight the date does too.
void AdvanceClock(int64_t ms);

// Days of a month (1..12) of a year.
int DaysInMonth(int year, int month);
