// The replay host's machine: a scripted keyboard, mouse, clock and random
// source. Script lines are executed only inside the host's waits.
#include "host/replay/replay.h"
#include "host/host.h"
#include "host/replay/keys.h"
#include "io/cp437.h"
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>

ReplayFrame LastFrame;

bool IsSetUpVerb(const std::string& verb) {
  return verb == "display" || verb == "mouse" || verb == "clock" || verb == "date" || verb == "random";
}

int DaysInMonth(int year, int month) {
  static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

namespace {

constexpr int64_t MsPerDay = 24LL * 3600 * 1000;

struct Machine {
  std::vector<ReplayLine> lines;
  size_t next = 0;
  HostDisplay display = HostDisplay::Vga;
  bool mouse = false;
  int64_t clockMs = 12LL * 3600 * 1000;  // time of day
  int year = 2000, month = 1, day = 1;
  std::deque<double> randoms;
  uint64_t seed = 0;
  std::deque<uint8_t> keys;
  int presses = 0;
  uint16_t pressX = 0, pressY = 0;
  bool quit = false;
} M;

// SIGINT and SIGTERM ask for the shutdown, as closing the window does.
volatile std::sig_atomic_t Signalled = 0;
void OnSignal(int) { Signalled = 1; }

void Trace(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
}

[[noreturn]] void Fail(const ReplayLine& line, const std::string& message) {
  std::fprintf(stderr, "korvale-replay: %d: %s\n", line.number, message.c_str());
  std::fflush(stdout);
  std::exit(2);
}


void AdvanceClock(int64_t ms) {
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

// Executes one line; true when it delivered an input event.
bool Execute(const ReplayLine& line) {
  const std::string& a = line.argument;
  if (line.verb == "display") {
    M.display = a == "vga" ? HostDisplay::Vga : a == "ega" ? HostDisplay::Ega : HostDisplay::None;
  } else if (line.verb == "mouse") {
    M.mouse = a == "on";
  } else if (line.verb == "clock") {
    int h = 0, m = 0, s = 0, c = 0;
    std::sscanf(a.c_str(), "%d:%d:%d.%d", &h, &m, &s, &c);
    M.clockMs = ((h * 60LL + m) * 60 + s) * 1000 + c * 10;
  } else if (line.verb == "date") {
    std::sscanf(a.c_str(), "%d-%d-%d", &M.year, &M.month, &M.day);
  } else if (line.verb == "random") {
    const char* p = a.c_str();
    char* end = nullptr;
    for (double r = std::strtod(p, &end); end != p; r = std::strtod(p, &end)) {
      M.randoms.push_back(r);
      p = end;
    }
  } else if (line.verb == "key" || line.verb == "type") {
    std::vector<uint8_t> codes;
    std::string text;
    if (line.verb == "key")
      KeyCodesOf(a, codes);
    else if (TextCodes(a, text))
      codes.assign(text.begin(), text.end());
    M.keys.insert(M.keys.end(), codes.begin(), codes.end());
    return true;
  } else if (line.verb == "click") {
    int x = 0, y = 0;
    std::sscanf(a.c_str(), "%d %d", &x, &y);
    M.presses++;
    M.pressX = static_cast<uint16_t>(x);
    M.pressY = static_cast<uint16_t>(y);
    return true;
  } else if (line.verb == "wait") {
    AdvanceClock(static_cast<int64_t>(std::strtod(a.c_str(), nullptr) * 1000 + 0.5));
  } else if (line.verb == "shot") {
    if (!WriteShot(a)) Fail(line, "cannot write the shot " + a);
  } else if (line.verb == "close") {
    M.quit = true;
    return true;
  }
  return false;
}

}  // namespace

void StartReplay(std::vector<ReplayLine> lines) {
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  M = Machine();
  M.lines = std::move(lines);
  while (M.next < M.lines.size() && IsSetUpVerb(M.lines[M.next].verb)) Execute(M.lines[M.next++]);
}

HostDisplay HostDetectDisplay() { return M.display; }
void HostOpenScreen(int, int) {}
void HostCloseScreen() {}

void HostPresent(const uint8_t* pixels, int width, int height, const uint32_t colours[16]) {
  LastFrame.width = width;
  LastFrame.height = height;
  LastFrame.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height);
  for (int i = 0; i < 16; i++) LastFrame.colours[i] = colours[i];
}

bool HostKeyAvailable() { return !M.keys.empty(); }

uint8_t HostTakeKey() {
  uint8_t code = M.keys.front();
  M.keys.pop_front();
  return code;
}

bool HostMousePresent() { return M.mouse; }

int HostTakePresses(uint16_t& x, uint16_t& y) {
  int presses = M.presses;
  M.presses = 0;
  x = M.pressX;
  y = M.pressY;
  return presses;
}

void HostSetCursorShape(const uint16_t*, const uint16_t*, int, int) {}
void HostShowCursor(bool) {}

void HostWaitInput() {
  while (!Signalled) {
    if (M.next >= M.lines.size()) {
      std::fflush(stdout);
      std::fputs("korvale-replay: script ended while waiting for input\n", stderr);
      std::exit(3);
    }
    if (Execute(M.lines[M.next++])) return;
  }
}

bool HostQuitRequested() { return M.quit || Signalled; }

void HostSpeakerTone(unsigned frequency) { Trace("tone " + std::to_string(frequency)); }
void HostSpeakerOff() { Trace("silence"); }

void HostDelayMs(unsigned ms) {
  Trace("delay " + std::to_string(ms));
  AdvanceClock(ms);
}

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

void HostConsoleClear() {}
void HostConsoleWriteLine(const std::string& text) { Trace("console " + Utf8FromCp437(text)); }

uint8_t HostConsoleReadKey() {
  while (M.keys.empty() && !HostQuitRequested()) HostWaitInput();
  return M.keys.empty() ? 0 : HostTakeKey();
}

void HostReportError(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

void HostExit(int code) {
  Trace("exit " + std::to_string(code));
  std::fflush(stdout);
  std::exit(code);
}
