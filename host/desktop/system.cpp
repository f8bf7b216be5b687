// The real clock, the text console, error messages and the exit.
#include "host/desktop/system.h"
#include "host/desktop/play.h"
#include "host/desktop/video.h"
#include "host/host.h"
#include "host/machine/machine.h"
#include "host/record/recorder.h"
#include "host/record/watch.h"
#include "io/cp437.h"
#include "io/files.h"
#include <SDL.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <termios.h>
#include <unistd.h>

namespace {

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

void HangUp(int) { raise(SIGTERM); }

// One key from a terminal, taken without Enter and without echo; 0 at once
// when standard input is no terminal or at its end. Ctrl+C or SIGTERM end
// the wait (and give 0), leaving the terminal as it was.
uint8_t TerminalKey() {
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

}  // namespace

void RealClock(HostTime& time, HostDate& date) {
  int ms = 0;
  const std::tm t = LocalNow(ms);
  time = {t.tm_hour, t.tm_min, t.tm_sec, ms / 10};
  date = {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_wday};
}

// The text console is the terminal the game was started from; it is not
// cleared, so what the player had there stays.
void HostConsoleClear() {}

void HostConsoleWriteLine(const std::string& cp437Text) {
  std::fputs(Utf8FromCp437(cp437Text).c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// The key reaches the game through the machine as every input does: a key
// line, or a close when none can come.
uint8_t HostConsoleReadKey() {
  if (!Watching()) {
    const uint8_t key = TerminalKey();
    QueueInput(key ? KeyLine(key) : "close");
  }
  while (Machine.keys.empty() && !Machine.quit) HostWaitInput();
  return Machine.keys.empty() ? 0 : HostTakeKey();
}

void TakeHangUpAsTerminate() {
  struct sigaction old {};
  if (sigaction(SIGHUP, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
  struct sigaction hangUp {};
  hangUp.sa_handler = HangUp;
  sigemptyset(&hangUp.sa_mask);
  sigaction(SIGHUP, &hangUp, nullptr);
}

namespace {

// A terminal shows standard error; started from a menu nobody would see it,
// so a message box shows the lines too, the first few of many (nothing when
// no display answers). Returns once the box is dismissed.
void Report(const std::vector<std::string>& lines, Uint32 kind) {
  constexpr size_t BoxLines = 12;
  std::string box;
  for (size_t i = 0; i < lines.size(); i++) {
    std::fprintf(stderr, "%s\n", lines[i].c_str());
    if (i < BoxLines) box += (i ? "\n" : "") + lines[i];
  }
  std::fflush(stderr);
  if (lines.size() > BoxLines) box += "\n(and " + std::to_string(lines.size() - BoxLines) + " more lines)";
  if (!isatty(STDERR_FILENO)) SDL_ShowSimpleMessageBox(kind, "KORVALE", box.c_str(), GameWindow());
}

}  // namespace

void HostReportError(const std::string& text) { Report({text}, SDL_MESSAGEBOX_ERROR); }

void StartAfresh(const std::string& problem) {
  std::string line;
  if (FILE* file = std::fopen("/proc/self/cmdline", "rb")) {
    for (int c; (c = std::fgetc(file)) != EOF;) line += static_cast<char>(c);
    std::fclose(file);
  }
  std::vector<char*> arguments;
  for (size_t at = 0, end; at < line.size() && (end = line.find('\0', at)) != std::string::npos; at = end + 1)
    arguments.push_back(line.data() + at);
  arguments.push_back(nullptr);
  setenv(AfreshVariable, problem.c_str(), 1);
  // The folder's lock and every other descriptor of the game close on exec.
  if (arguments.size() > 1) execv("/proc/self/exe", arguments.data());
  HostReportError("korvale: cannot start again: " + std::string(std::strerror(errno)));
  std::_Exit(1);
}

void ReportNotice(const std::vector<std::string>& lines) { Report(lines, SDL_MESSAGEBOX_WARNING); }

// The game folder is let go before the window goes: a game started again
// as soon as the window has gone finds the folder free.
void HostExit(int code) {
  EndRun();
  UnlockGameFolder();
  SDL_Quit();
  std::exit(code);
}
