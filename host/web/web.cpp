// The web host: the page's canvas, keyboard and mouse, a Web Audio square
// wave, the browser's clock, and the player's files in IndexedDB. The page
// side lives in webhost.js (KorvaleWeb); this file is the host boundary over
// it. Waits suspend the program (Asyncify) until the page has an event.
#include "host/host.h"
#include "io/cp437.h"
#include "records/records.h"
#include "settings/settings.h"
#include "shell/shell.h"
#include <emscripten.h>
#include <cstdio>
#include <random>
#include <unistd.h>
#include <vector>

// clang-format off
EM_JS(void, JsStart, (const char* cp437), { KorvaleWeb.start(UTF8ToString(cp437)); });
EM_ASYNC_JS(void, JsLoadFiles, (const char* dir), { await KorvaleWeb.loadFiles(UTF8ToString(dir)); });
EM_JS(void, JsOpenScreen, (int width, int height), { KorvalePage.openScreen(width, height); });
EM_JS(void, JsCloseScreen, (), { KorvalePage.closeScreen(); });
EM_JS(void, JsFrame, (const uint8_t* rgba, int language), { KorvaleWeb.frame(rgba, language); });
EM_JS(int, JsKeyAvailable, (), { return KorvaleWeb.keys.length > 0; });
EM_JS(int, JsTakeKey, (), { return KorvaleWeb.keys.shift(); });
EM_JS(int, JsTakePresses, (uint16_t* x, uint16_t* y), { return KorvaleWeb.takePresses(x, y); });
EM_JS(void, JsCursorShape, (const uint16_t* andMask, const uint16_t* xorMask, int hotX, int hotY),
      { KorvalePage.cursorShape(HEAPU16.slice(andMask >> 1, (andMask >> 1) + 16),
                                HEAPU16.slice(xorMask >> 1, (xorMask >> 1) + 16), hotX, hotY); });
EM_JS(void, JsShowCursor, (int shown), { KorvalePage.showCursor(shown); });
EM_JS(void, JsTextEntry, (int waiting, const char* utf8), { KorvalePage.textEntry(waiting, UTF8ToString(utf8)); });
EM_ASYNC_JS(int, JsWaitInput, (), { return await KorvaleWeb.waitInput(); });
EM_JS(void, JsShowFrame, (), { KorvaleWeb.showFrame(); });
EM_JS(int, JsTakeAway, (), { return KorvaleWeb.takeAway(); });
EM_JS(int, JsPreferences, (), { return KorvaleWeb.preferenceBits(); });
EM_JS(int, JsFirstStartLanguage, (), { return KorvaleWeb.firstStartLanguage(); });
EM_JS(void, JsTone, (unsigned frequency), { KorvaleWeb.tone(frequency); });
EM_JS(void, JsSilence, (), { KorvaleWeb.silence(); });
EM_JS(void, JsAdvanceSound, (unsigned ms), { KorvaleWeb.advanceSound(ms); });
EM_JS(void, JsClock, (int* fields), { KorvaleWeb.clock(fields); });
EM_JS(double, JsNowMs, (), { return Date.now(); });
EM_JS(void, JsConsoleLine, (const char* utf8), { out(UTF8ToString(utf8)); });
EM_ASYNC_JS(void, JsFinish, (int code), { await KorvaleWeb.finish(code); });
// clang-format on

namespace {

// What the page's wait returns: an input event, or the page was hidden.
enum WaitResult { InputArrived = 0, PageHidden = 1 };

struct WebHost {
  std::vector<uint8_t> rgba;  // the frame in the canvas's colours
  std::mt19937_64 random;
} W;

}  // namespace

HostDisplay HostDetectDisplay() { return HostDisplay::Vga; }

void HostOpenScreen(int width, int height) {
  W.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  JsOpenScreen(width, height);
}

void HostCloseScreen() { JsCloseScreen(); }

// The frame is converted here and shown by the next wait or delay, once the
// player's files have reached IndexedDB. The page's texts follow the game's
// language, which comes with it.
void HostPresent(const uint8_t* pixels, int width, int height, const uint32_t colours[16]) {
  uint8_t* out = W.rgba.data();
  for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; i++, out += 4) {
    uint32_t c = colours[pixels[i] & 15];
    out[0] = static_cast<uint8_t>(c >> 16);
    out[1] = static_cast<uint8_t>(c >> 8);
    out[2] = static_cast<uint8_t>(c);
    out[3] = 255;
  }
  JsFrame(W.rgba.data(), Settings.Language);
}

bool HostKeyAvailable() { return JsKeyAvailable() != 0; }
uint8_t HostTakeKey() { return static_cast<uint8_t>(JsTakeKey()); }
bool HostMousePresent() { return true; }  // a page always has a pointer
int HostTakePresses(uint16_t& x, uint16_t& y) { return JsTakePresses(&x, &y); }

void HostSetCursorShape(const uint16_t andMask[16], const uint16_t xorMask[16], int hotX, int hotY) {
  JsCursorShape(andMask, xorMask, hotX, hotY);
}

void HostShowCursor(bool shown) { JsShowCursor(shown); }

void HostTextEntry(bool waiting, const std::string& cp437Text) {
  JsTextEntry(waiting, Utf8FromCp437(cp437Text).c_str());
}

// A hidden page may never come back: the records are written as at a quit,
// and the wait ends, as the player went away (the next wait takes the
// records to IndexedDB).
void HostWaitInput() {
  if (JsWaitInput() == PageHidden && Records.Loaded) SaveRecords();
}

bool HostQuitRequested() { return false; }

bool HostTakeAway() { return JsTakeAway() != 0; }

// The page's preferences, one bit each in the order of HostPreferences.
HostPreferences HostPlayerPreferences() {
  const int bits = JsPreferences();
  return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
}

int HostFirstStartLanguage() { return JsFirstStartLanguage(); }

void HostSpeakerTone(unsigned frequency) { JsTone(frequency); }
void HostSpeakerOff() { JsSilence(); }

void HostDelayMs(unsigned ms) {
  JsShowFrame();
  JsAdvanceSound(ms);
  emscripten_sleep(ms);
}

HostTime HostClockTime() {
  int f[8];
  JsClock(f);
  return {f[0], f[1], f[2], f[3]};
}

HostDate HostClockDate() {
  int f[8];
  JsClock(f);
  return {f[4], f[5], f[6], f[7]};
}

void HostSeedRandom() { W.random.seed(static_cast<uint64_t>(JsNowMs())); }
double HostRandomFraction() { return static_cast<double>(W.random() >> 11) * 0x1p-53; }

// The page has no text screen: console lines go to the browser's console.
void HostConsoleClear() {}
void HostConsoleWriteLine(const std::string& cp437Text) { JsConsoleLine(Utf8FromCp437(cp437Text).c_str()); }

uint8_t HostConsoleReadKey() {
  while (!HostKeyAvailable()) HostWaitInput();
  return HostTakeKey();
}

// The browser's console shows standard error.
void HostReportError(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

// A page has no process to end: the program stays suspended in the page's
// end, which offers a new game (a reload).
void HostExit(int code) {
  JsFinish(code);
  __builtin_unreachable();
}

int main() {
  // The page turns typed characters into code page 437 with the game's table.
  std::string printable;
  for (int c = 0x20; c < 0x100; c++) printable += static_cast<char>(c);
  JsStart(Utf8FromCp437(printable).c_str());
  // The game's working folder: the player's files, kept in IndexedDB, and the help texts.
  static constexpr char Folder[] = "/korvale";
  JsLoadFiles(Folder);
  if (chdir(Folder) != 0) HostExit(3);
  KorvaleMain();
}
