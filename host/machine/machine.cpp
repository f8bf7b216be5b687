// The scripted machine: its state, its clock and calendar, and the host
// functions that every host answers from it.
#include "host/machine/machine.h"
#include "host/host.h"

MachineState Machine;

namespace {

constexpr int64_t MsPerDay = 24LL * 3600 * 1000;
MachineState& M = Machine;

// Before a look answers, the input that arrived while the program was busy.
void Look() {
  if (M.lookMs == M.elapsedMs) return;
  HostTakeArrivedInput();
  M.lookMs = M.elapsedMs;
}

}  // namespace

int DaysInMonth(int year, int month) {
  static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

void AdvanceClock(int64_t ms) {
  M.elapsedMs += ms;
  M.clockMs += ms;
  while (M.clockMs >= MsPerDay) {
    M.clockMs -= MsPerDay;
    if (++M.day > DaysInMonth(M.year, M.month)) {
      M.day = 1;
      if (++M.month > 12) {
        M.month = 1;
        M.year++;
      }
    }
  }
}

// ---- What every host answers from the machine --------------------------------
// The replay host's machine runs a script; the desktop and web hosts' runs
// the lines they record, so a live run and its replay take the same values.

bool HostKeyAvailable() {
  Look();
  return !Machine.keys.empty();
}
bool HostMousePresent() { return Machine.mouse; }

bool HostTakeAway() {
  Look();
  const bool away = Machine.away;
  Machine.away = false;
  return away;
}

bool HostTakeUndo() {
  Look();
  const bool undo = Machine.undo;
  Machine.undo = false;
  return undo;
}

bool HostTakeSaveRequest() {
  const bool requested = Machine.saveRequested;
  Machine.saveRequested = false;
  return requested;
}

HostPreferences HostPlayerPreferences() { return Machine.preferences; }

HostTime HostClockTime() {
  int64_t cs = M.clockMs / 10;
  return {static_cast<int>(cs / 360000), static_cast<int>(cs / 6000 % 60), static_cast<int>(cs / 100 % 60),
          static_cast<int>(cs % 100)};
}

HostDate HostClockDate() {
  // Day of the week, 0 = Sunday (Sakamoto's method).
  static constexpr int offsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  int y = M.year - (M.month < 3 ? 1 : 0);
  int dow = (y + y / 4 - y / 100 + y / 400 + offsets[M.month - 1] + M.day) % 7;
  return {M.year, M.month, M.day, dow};
}

void HostSeedRandom() { M.seed = static_cast<uint64_t>(M.clockMs / 10); }

double HostRandomFraction() {
  if (M.dealPending) {
    M.seed = M.dealSeed;
    M.randoms.clear();
    M.dealPending = false;
  }
  if (!M.randoms.empty()) {
    double r = M.randoms.front();
    M.randoms.pop_front();
    return r;
  }
  // splitmix64: a fixed generator, the same sequence for the same seed.
  uint64_t z = (M.seed += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) / 9007199254740992.0;
}

uint8_t HostTakeKey() {
  uint8_t code = M.keys.front();
  M.keys.pop_front();
  return code;
}

int HostTakePresses(uint16_t& x, uint16_t& y) {
  Look();
  int presses = M.presses;
  M.presses = 0;
  x = M.pressX;
  y = M.pressY;
  return presses;
}
