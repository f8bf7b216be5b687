// korvale-null [SCRIPT]: the smallest host, an example of what host.h asks
// of one. It has no screen, no sound and no clock of its own: the game runs
// on the scripted machine, which answers the keys, presses, clock, date and
// random numbers (host/machine/machine.cpp). SCRIPT, in the replay language,
// sets the machine up and gives the input, one event per wait; once it is
// spent (or without one) the next wait finds the window closed, so the game
// ends as a closed window ends it. Runs in the current folder; the exit
// status is the game's, or 2 for a bad script.
#include "host/host.h"
#include "host/machine/execute.h"
#include "host/machine/machine.h"
#include "host/machine/script.h"
#include "shell/shell.h"
#include <cstdio>
#include <cstdlib>

namespace {

ReplayScript Script;
size_t Next = 0;  // the script's next line to run

}  // namespace

// ---- Display: a card (VGA unless the script says) whose frames nobody sees.
HostDisplay HostDetectDisplay() { return Machine.display; }
void HostOpenScreen(int, int) {}
void HostCloseScreen() {}
void HostPresent(const uint8_t*, int, int, const uint32_t[16]) {}

// ---- Input: the script's lines, run on the machine at the waits.
void HostSetCursorShape(const uint16_t[16], const uint16_t[16], int, int) {}
void HostShowCursor(bool) {}
void HostTextEntry(bool, const std::string&) {}
void HostClickTargets(const std::vector<HostTarget>&) {}
void HostOfferUndo(bool) {}

void HostWaitInput() {
  while (Next < Script.lines.size()) {
    const ReplayLine& line = Script.lines[Next++];
    if (ExecuteLine(line.verb, Script.Argument(line))) return;  // an input event
  }
  Machine.quit = true;  // nothing more can come: as a closed window
}

// Nothing arrives while the program is busy: the script's input comes at waits.
void HostTakeArrivedInput() {}
bool HostQuitRequested() { return Machine.quit; }
int HostFirstStartLanguage() { return 1; }
void HostLanguage(int) {}
void HostNextGame(int, int) {}
void HostGameBegins(const HostGame&) { RunDealLineAtBegin(Script, Next); }
void HostGameEnds(const HostGame&) {}
void HostGameNamed(const std::string&) {}

// ---- Speaker and time: silence; a delay only moves the machine's clock on.
void HostSpeakerTone(unsigned) {}
void HostSpeakerOff() {}
void HostDelayMs(unsigned ms) { AdvanceClock(ms); }

// ---- Text console: standard output, and keys from the machine.
void HostConsoleClear() {}
void HostConsoleWriteLine(const std::string& cp437Text) { std::puts(cp437Text.c_str()); }
uint8_t HostConsoleReadKey() {
  while (!HostKeyAvailable() && !HostQuitRequested()) HostWaitInput();
  return HostKeyAvailable() ? HostTakeKey() : 0;
}

void HostReportError(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }
void HostExit(int code) { std::exit(code); }

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fputs("usage: korvale-null [SCRIPT]\n", stderr);
    return 2;
  }
  if (argc == 2) {
    std::string text, error = ReadScriptFile(argv[1], text);
    if (error.empty()) error = ParseReplayScript(std::move(text), Script);
    if (!error.empty()) {
      std::fprintf(stderr, "korvale-null: %s\n", error.c_str());
      return 2;
    }
  }
  // The set-up lines (display, mouse, prefer, clock, ...) come before the run.
  for (; Next < Script.lines.size() && IsSetUpVerb(Script.lines[Next].verb); Next++)
    ExecuteLine(Script.lines[Next].verb, Script.Argument(Script.lines[Next]));
  KorvaleMain();
}
