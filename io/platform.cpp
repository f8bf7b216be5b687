// The platform services, each a thin layer over the host.
#include "io/platform.h"
#include "host/host.h"
#include "screen/graph/graph.h"

HostPreferences Preferences;

namespace {

void NothingToSave() {}
void (*SaveBeforeTheEnd)() = NothingToSave;

}  // namespace

void OnSuddenEnd(void (*save)()) { SaveBeforeTheEnd = save; }

void EndProgram() {
  CloseGraph();
  ClearTextScreen();
  TerminateProgram(0);
}

void TakePreferences() { Preferences = HostPlayerPreferences(); }
bool PlayerWentAway() { return HostTakeAway(); }
bool UndoRequested() { return HostTakeUndo(); }
void OfferUndo(bool offered) { HostOfferUndo(offered); }
int16_t FirstStartLanguage() { return HostFirstStartLanguage() == 0 ? 0 : 1; }
void TellLanguage(int16_t language) { HostLanguage(language); }
void TellNextGame(int16_t boardSize, int16_t colourCount) { HostNextGame(boardSize, colourCount); }
void TellGameBegins(const HostGame& game) { HostGameBegins(game); }
void TellGameEnds(const HostGame& game) { HostGameEnds(game); }
void TellGameNamed(const std::string& name) { HostGameNamed(name); }

void WaitForInput() {
  PresentIfChanged();
  if (!HostQuitRequested()) HostWaitInput();
  while (HostTakeSaveRequest()) {
    SaveBeforeTheEnd();
    if (!HostQuitRequested()) HostWaitInput();
  }
  if (HostQuitRequested()) {
    SaveBeforeTheEnd();
    EndProgram();
  }
}

uint8_t ConsoleReadKey() {
  if (!GraphicsOpen()) return HostConsoleReadKey();
  while (!HostKeyAvailable()) WaitForInput();
  return HostTakeKey();
}

void AwaitTypedText(const std::string& text) { HostTextEntry(true, text); }
void EndTypedText() { HostTextEntry(false, {}); }
void TellClickTargets(const std::vector<HostTarget>& targets) { HostClickTargets(targets); }

bool ConsoleKeyPressed() { return HostKeyAvailable(); }
void ClearTextScreen() { HostConsoleClear(); }
void WriteConsole(const std::string& line) { HostConsoleWriteLine(line); }

void SpeakerTone(unsigned frequency) { HostSpeakerTone(frequency); }
void SpeakerOff() { HostSpeakerOff(); }

void DelayMs(unsigned ms) {
  PresentIfChanged();
  HostDelayMs(ms);
}

ClockTime GetClockTime() {
  HostTime t = HostClockTime();
  return {static_cast<uint16_t>(t.hour), static_cast<uint16_t>(t.minute), static_cast<uint16_t>(t.second),
          static_cast<uint16_t>(t.hundredths)};
}

ClockDate GetClockDate() {
  HostDate d = HostClockDate();
  return {static_cast<uint16_t>(d.year), static_cast<uint16_t>(d.month), static_cast<uint16_t>(d.day),
          static_cast<uint16_t>(d.dayOfWeek)};
}

void SeedRandomFromClock() { HostSeedRandom(); }
double RandomFraction() { return HostRandomFraction(); }

void TerminateProgram(int code) { HostExit(code); }

void CallMouseDriver(uint8_t, MouseRegisters& regs) {
  switch (regs.ax) {
    case 0x00:
      regs.ax = HostMousePresent() ? 0xFFFF : 0;
      break;
    case 0x01: HostShowCursor(true); break;
    case 0x02: HostShowCursor(false); break;
    case 0x05: {
      uint16_t x = 0, y = 0;
      int presses = HostTakePresses(x, y);
      regs.bx = static_cast<uint16_t>(presses);
      regs.cx = x;
      regs.dx = y;
      break;
    }
    case 0x09: HostSetCursorShape(regs.es_dx, regs.es_dx + 16, regs.bx, regs.cx); break;
    default: break;  // 0Eh, light-pen emulation off: nothing to do here
  }
}
