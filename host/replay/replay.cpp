// The replay host: the scripted machine's keyboard, mouse, clock and random
// source. Script lines are executed inside the host's waits, busy lines also at
// the program's looks at the input.
#include "host/replay/replay.h"
#include "host/host.h"
#include "host/machine/execute.h"
#include "host/machine/expect.h"
#include "host/machine/machine.h"
#include "host/replay/shot.h"
#include "io/cp437.h"
#include <csignal>
#include <cstdio>

ReplayFrame LastFrame;

namespace {

struct Script {
  ReplayScript script;
  size_t next = 0;
} R;

// SIGINT and SIGTERM ask for the shutdown, as closing the window does.
volatile std::sig_atomic_t Signalled = 0;
void OnSignal(int) { Signalled = 1; }

void Trace(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
}

[[noreturn]] void Fail(const ReplayLine& line, const std::string& message) {
  std::fprintf(stderr, "korvale-replay: %d: %s\n", R.script.Number(line), message.c_str());
  std::fflush(stdout);
  throw ReplayEnded{2};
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

void StartReplay(ReplayScript script) {
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  Machine = MachineState();
  R = Script{std::move(script)};
  while (!ScriptEnded() && IsSetUpVerb(R.script.lines[R.next].verb)) Execute(R.script.lines[R.next++]);
}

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

void HostWaitInput() {
  while (!Signalled) {
    if (ScriptEnded()) {
      std::fflush(stdout);
      std::fputs("korvale-replay: script ended while waiting for input\n", stderr);
      throw ReplayEnded{3};
    }
    const ReplayLine& line = R.script.lines[R.next++];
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
  for (const std::string& message : unmet) std::fprintf(stderr, "korvale-replay: %s\n", message.c_str());
  throw ReplayEnded{unmet.empty() ? code : 4};
}
