// The replay host: the scripted machine's keyboard, mouse, clock and random
// source. Script lines are executed inside the host's waits, busy lines also at
// the program's looks at the input.
#include "host/replay/replay.h"
#include "host/host.h"
#include "host/machine/execute.h"
#include "host/machine/expect.h"
#include "host/machine/machine.h"
#include "host/record/history.h"
#include "host/replay/shot.h"
#include "io/cp437.h"
#include <csignal>
#include <cstdio>

ReplayFrame LastFrame;
std::vector<ReplayGame> PlayedGames;
std::string ReplayFault;

namespace {

struct Script {
  ReplayScript script;
  size_t next = 0;
  bool verifying = false;
  bool inGame = false;  // a game has begun and is not over
  bool history = false;  // the games' history lines in place of the trace
} R;

// SIGINT and SIGTERM ask for the shutdown, as closing the window does.
volatile std::sig_atomic_t Signalled = 0;
void OnSignal(int) { Signalled = 1; }

void Trace(const std::string& line) {
  if (R.verifying || R.history) return;
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
}

// The runner's message on standard error, the first one kept as the fault.
void Report(const std::string& message) {
  std::fprintf(stderr, "korvale-replay: %s\n", message.c_str());
  if (ReplayFault.empty()) ReplayFault = message;
}

[[noreturn]] void Fail(const ReplayLine& line, const std::string& message, int status = 2) {
  Report(std::to_string(R.script.Number(line)) + ": " + message);
  std::fflush(stdout);
  throw ReplayEnded{status};
}

// Before the first frame the screen is blank: register 0 everywhere, at the
// size of the display's graphics mode.
void ShowBlankScreen(const ReplayLine& line) {
  if (Machine.display == HostDisplay::None) Fail(line, "there is no screen");
  static const std::vector<uint8_t> blank(640 * 480, 0);
  LastFrame.width = 640;
  LastFrame.height = Machine.display == HostDisplay::Ega ? 350 : 480;
  LastFrame.pixels = blank.data();
}

// The lines still to run end where the closing expect lines begin.
bool ScriptEnded() { return R.next >= R.script.lines.size() || R.script.lines[R.next].verb == Verb::Expect; }

bool Execute(const ReplayLine& line) { return ExecuteLine(line.verb, R.script.Argument(line)); }

}  // namespace

void StartReplay(ReplayScript script, bool verifying) {
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  Machine = MachineState();
  PlayedGames.clear();
  ReplayFault.clear();
  R = Script{std::move(script), 0, verifying};
  while (!ScriptEnded() && IsSetUpVerb(R.script.lines[R.next].verb)) Execute(R.script.lines[R.next++]);
}

void PrintHistoryInstead() { R.history = true; }

HostDisplay HostDetectDisplay() { return Machine.display; }
void HostOpenScreen(int, int) { LastFrame.pixels = nullptr; }
void HostCloseScreen() {}

// The frame is not copied: a shot runs only inside a wait, which the program
// enters after presenting, so the framebuffer still holds what was presented.
void HostPresent(const uint8_t* pixels, int width, int height, const uint32_t colours[16]) {
  LastFrame.width = width;
  LastFrame.height = height;
  LastFrame.pixels = pixels;
  for (int i = 0; i < 16; i++) LastFrame.colours[i] = colours[i];
}

void HostSetCursorShape(const uint16_t*, const uint16_t*, int, int) {}
void HostShowCursor(bool) {}
void HostTextEntry(bool, const std::string&) {}
void HostClickTargets(const std::vector<HostTarget>&) {}
void HostOfferUndo(bool) {}

void HostWaitInput() {
  while (!Signalled) {
    if (ScriptEnded()) {
      std::fflush(stdout);
      Report("script ended while waiting for input");
      throw ReplayEnded{3};
    }
    const ReplayLine& line = R.script.lines[R.next++];
    // A deal deals a whole game: its line comes before the game or between two.
    if (line.verb == Verb::Deal && R.inGame) Fail(line, "a deal line in a game; it comes before a game begins", 4);
    if (line.verb == Verb::Shot && R.verifying) continue;
    if (line.verb == Verb::Shot) {
      if (!LastFrame.pixels) ShowBlankScreen(line);
      const std::string name(R.script.Argument(line));
      if (const std::string error = WriteShot(name); !error.empty()) Fail(line, "cannot write the shot " + name + ": " + error);
    } else if (Execute(line)) {
      return;
    }
  }
}

// A look runs the busy lines whose time has come.
void HostTakeArrivedInput() {
  while (!ScriptEnded() && BusyLineDue(R.script.lines[R.next].verb, R.script.Argument(R.script.lines[R.next])))
    Execute(R.script.lines[R.next++]);
}

bool HostQuitRequested() { return Machine.quit || Signalled; }

// The replay host has no locale: a first start takes the game's default.
int HostFirstStartLanguage() { return 1; }
void HostLanguage(int) {}
void HostNextGame(int, int) {}

// A game takes the deal that a deal line left for the next draw, its first.
void HostGameBegins(const HostGame& game) {
  RunDealLineAtBegin(R.script, R.next);
  ReplayGame played;
  played.figures = game;
  if (Machine.dealPending) {
    played.dealId = Machine.dealId;
    played.dealSeed = Machine.dealSeed;
  }
  played.beganMs = played.endedMs = Machine.elapsedMs;
  PlayedGames.push_back(played);
  R.inGame = true;
}

void HostGameEnds(const HostGame& game) {
  if (!R.inGame) return;
  PlayedGames.back().figures = game;
  PlayedGames.back().over = true;
  PlayedGames.back().endedMs = Machine.elapsedMs;
  R.inGame = false;
  // The replay host keeps no history (its folder's files are the game's
  // own); asked to, it prints each game's line.
  const int64_t ms = PlayedGames.back().endedMs - PlayedGames.back().beganMs;
  if (R.history)
    std::fputs(HistoryLine(HistoryGameOf(game, HostClockDate(), HostClockTime(), static_cast<int>(ms / 1000), ""))
                   .c_str(), stdout);
}

void HostGameNamed(const std::string& cp437Name) {
  if (!PlayedGames.empty()) PlayedGames.back().name = cp437Name;
}

void HostSpeakerTone(unsigned frequency) { Trace("tone " + std::to_string(frequency)); }
void HostSpeakerOff() { Trace("silence"); }

void HostDelayMs(unsigned ms) {
  Trace("delay " + std::to_string(ms));
  AdvanceClock(ms);
}

void HostConsoleClear() {}
void HostConsoleWriteLine(const std::string& text) { Trace("console " + Utf8FromCp437(text)); }

uint8_t HostConsoleReadKey() {
  while (Machine.keys.empty() && !HostQuitRequested()) HostWaitInput();
  return Machine.keys.empty() ? 0 : HostTakeKey();
}

void HostReportError(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

// The run's end: the script's expect lines must hold, or the exit status is 4.
void HostExit(int code) {
  Trace("exit " + std::to_string(code));
  std::fflush(stdout);
  const std::vector<std::string> unmet = UnmetExpectations(R.script);
  for (const std::string& message : unmet) Report(message);
  throw ReplayEnded{unmet.empty() ? code : 4};
}
