// The clock, the random generator, the text console and the exit.
#include "host/host.h"
#include "host/sdl/desktop.h"
#include "io/cp437.h"
#include <SDL.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <termios.h>
#include <unistd.h>

namespace {

std::mt19937_64 Random;
bool ConsoleEnded = false;  // standard input at its end, or the wait interrupted

std::tm LocalNow(int& milliseconds) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  milliseconds = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

void Interrupted(int) {}

}  // namespace

HostTime HostClockTime() {
  int ms = 0;
  const std::tm t = LocalNow(ms);
  return {t.tm_hour, t.tm_min, t.tm_sec, ms / 10};
}

HostDate HostClockDate() {
  int ms = 0;
  const std::tm t = LocalNow(ms);
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_wday};
}

void HostSeedRandom() {
  Random.seed(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

double HostRandomFraction() { return static_cast<double>(Random() >> 11) * 0x1.0p-53; }

// The text console is the terminal the game was started from; it is not
// cleared, so what the player had there stays.
void HostConsoleClear() {}

void HostConsoleWriteLine(const std::string& cp437Text) {
  std::fputs(Utf8FromCp437(cp437Text).c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// One key from a terminal, taken without Enter and without echo; 0 at once
// when standard input is no terminal or at its end. Ctrl+C or SIGTERM end
// the wait (and give 0), leaving the terminal as it was.
uint8_t HostConsoleReadKey() {
  if (ConsoleEnded || !isatty(STDIN_FILENO)) return 0;
  termios saved{};
  const bool raw = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (raw) {
    termios keyMode = saved;
    keyMode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    keyMode.c_cc[VMIN] = 1;
    keyMode.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &keyMode);
  }
  struct sigaction stop{}, oldInt{}, oldTerm{};
  stop.sa_handler = Interrupted;  // no SA_RESTART: the read returns
  sigaction(SIGINT, &stop, &oldInt);
  sigaction(SIGTERM, &stop, &oldTerm);
  unsigned char key = 0;
  if (read(STDIN_FILENO, &key, 1) != 1) ConsoleEnded = true;
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGTERM, &oldTerm, nullptr);
  if (raw) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return key;
}

// A terminal shows standard error; started from a menu nobody would see it,
// so a message box shows the text too (nothing when no display answers).
void HostReportError(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  if (!isatty(STDERR_FILENO))
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "KORVALE", text.c_str(), GameWindow());
}

void HostExit(int code) {
  SDL_Quit();
  std::exit(code);
}
