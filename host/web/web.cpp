// The web host: the page's canvas, keyboard and mouse, a Web Audio square
// wave, the browser's clock, and the player's files in IndexedDB. The page
// side lives in webhost.js (KorvaleWeb); this file is the host boundary over
// it. Waits suspend the program (Asyncify) until the page has an event.
#include "host/host.h"
#include "host/machine/machine.h"
#include "host/machine/script.h"
#include "host/pad/pad.h"
#include "host/preferences.h"
#include "host/record/history.h"
#include "host/record/keeping.h"
#include "host/record/recorder.h"
#include "host/record/resume.h"
#include "host/record/watch.h"
#include "io/cp437.h"
#include "io/files.h"
#include "records/records.h"
#include "shell/shell.h"
#include <emscripten.h>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

// clang-format off
EM_JS(void, JsStart, (const char* cp437), { KorvaleWeb.start(UTF8ToString(cp437)); });
EM_ASYNC_JS(void, JsLoadFiles, (), { await KorvaleWeb.loadFiles(); });
EM_JS(void, JsOpenScreen, (int width, int height), { KorvalePage.openScreen(width, height); });
EM_JS(void, JsCloseScreen, (), { KorvalePage.closeScreen(); });
EM_JS(void, JsFrame, (const uint8_t* rgba, int language), { KorvaleWeb.frame(rgba, language); });
EM_JS(int, JsTakeInput, (int* fields), { return KorvaleWeb.takeInput(fields); });
EM_JS(void, JsCursorShape, (const uint16_t* andMask, const uint16_t* xorMask, int hotX, int hotY),
      { KorvalePage.cursorShape(HEAPU16.slice(andMask >> 1, (andMask >> 1) + 16),
                                HEAPU16.slice(xorMask >> 1, (xorMask >> 1) + 16), hotX, hotY); });
EM_JS(void, JsShowCursor, (int shown), { KorvalePage.showCursor(shown); });
EM_JS(void, JsTextEntry, (int waiting, const char* utf8), { KorvalePage.textEntry(waiting, UTF8ToString(utf8)); });
EM_JS(void, JsClickTargets, (const int* fields, int count),
      { KorvalePage.clickTargets(HEAP32.slice(fields >> 2, (fields >> 2) + 6 * count)); });
EM_JS(void, JsPadEvent, (int click, int first, int second), { KorvaleWeb.padEvent(!!click, first, second); });
EM_JS(void, JsPadPointer, (int x, int y), { KorvalePage.padPointer(x, y); });
EM_JS(void, JsOfferUndo, (int offered), { KorvalePage.offerUndo(offered); });
EM_ASYNC_JS(int, JsWaitInput, (), { return await KorvaleWeb.waitInput(); });
EM_JS(void, JsShowFrame, (), { KorvaleWeb.showFrame(); });
EM_JS(void, JsKeepUnstored, (), { KorvaleWeb.keepUnstored(); });
EM_JS(void, JsAddPreference, (const char* name, int on, const char* pt, const char* en),
      { KorvaleWeb.addPreference(UTF8ToString(name), !!on, [UTF8ToString(pt), UTF8ToString(en)]); });
EM_JS(int, JsPreference, (const char* name), { return KorvaleWeb.preferences()[UTF8ToString(name)] ? 1 : 0; });
EM_JS(int, JsFirstStartLanguage, (), { return KorvaleWeb.firstStartLanguage(); });
EM_JS(void, JsTone, (unsigned frequency), { KorvaleWeb.tone(frequency); });
EM_JS(void, JsSilence, (), { KorvaleWeb.silence(); });
EM_JS(void, JsAdvanceSound, (unsigned ms), { KorvaleWeb.advanceSound(ms); });
EM_ASYNC_JS(void, JsDelay, (unsigned ms), { await KorvaleWeb.delay(ms); });
EM_JS(void, JsClock, (int* fields), { KorvaleWeb.clock(fields); });
EM_JS(void, JsConsoleLine, (const char* utf8), { out(UTF8ToString(utf8)); });
EM_ASYNC_JS(void, JsFinish, (int code), { await KorvaleWeb.finish(code); });
EM_ASYNC_JS(int, JsRanked, (), { return await KorvaleRanked.ready; });
EM_JS(void, JsNextGame, (int board, int colours), { KorvaleRanked.nextGame(board, colours); });
EM_JS(void, JsTakeDeal, (int board, int colours, char* deal, int size),
      { stringToUTF8(KorvaleRanked.takeDeal(board, colours), deal, size); });
EM_ASYNC_JS(void, JsSubmitRun, (const char* path), { await KorvaleRanked.submitRun(UTF8ToString(path)); });
EM_ASYNC_JS(int, JsWatchLength, (), { return await KorvaleRecordings.watchLength(); });
EM_JS(void, JsWatchCopy, (char* text, int size), { KorvaleRecordings.watchCopy(text, size); });
EM_ASYNC_JS(void, JsWatchTime, (double ms), { await KorvaleRecordings.watchTime(ms); });
EM_ASYNC_JS(void, JsWatchEnd, (int played), { await KorvaleRecordings.watchEnd(played); });
EM_JS(void, JsUnderway, (const char* path), { KorvaleWeb.underway(UTF8ToString(path)); });
EM_ASYNC_JS(int, JsCutShort, (), { return await KorvaleWeb.cutShort() ? 1 : 0; });
EM_ASYNC_JS(void, JsStartAfresh, (int told), { await KorvaleWeb.startAfresh(!!told); });
// clang-format on

namespace {

// A watch ends with the page's own end of it: a key, then the page anew.
// played is false for a file that was no recording.
[[noreturn]] void EndWatch(bool played = true) {
  JsWatchEnd(played);
  __builtin_unreachable();
}

// What the page's wait returns: an input event, or the page was hidden.
enum WaitResult { InputArrived = 0, PageHidden = 1 };
// The kinds of input event the page hands over.
enum InputKind { NoInput = 0, KeyInput = 1, ClickInput = 2, AwayInput = 3, BackInput = 4, UndoInput = 5 };

struct WebHost {
  std::unique_ptr<uint32_t[]> rgba;  // the frame in the canvas's RGBA bytes, a word a pixel, all written by HostPresent
  int language = 1;                   // the game's, as it tells it
  bool hidden = false;                // the page was hidden: the game was asked to save first
  bool underway = false;              // a game is underway, as the page was told
  // While a game resumed catches up: the frame it presented last (the
  // game's framebuffer, unchanged until it draws again) and its colours.
  const uint8_t* held = nullptr;
  int heldWidth = 0, heldHeight = 0;
  uint32_t heldColours[16] = {};
  bool padUsed = false;               // a pad was pressed: the page shows its pointer
  bool ranked = false;                // a records service deals the games (host/web/ranked.js)
  int padX = -1, padY = -1;           // where it shows it
} W;

// The pad's events go to the page's input as its own do; its pointer to
// where the page shows it, once a pad was used and when that moved.
void TakePadEvents(const std::vector<PadEvent>& events) {
  for (const PadEvent& e : events) JsPadEvent(e.click, e.click ? e.x : e.first, e.click ? e.y : e.second);
  int x = 0, y = 0;
  PadPointer(x, y);
  if (!W.padUsed || (x == W.padX && y == W.padY)) return;
  W.padX = x;
  W.padY = y;
  JsPadPointer(x, y);
}

// The page's preferences, asked for by name.
HostPreferences PagePreferences() {
  HostPreferences preferences;
  for (const Preference& p : PreferenceTable) preferences.*p.flag = JsPreference(p.name) != 0;
  return preferences;
}

// The replay line of the page's next input event, or "" when none waits.
std::string NextInputLine() {
  int f[2] = {0, 0};
  switch (JsTakeInput(f)) {
    case KeyInput: return KeyLine(static_cast<uint8_t>(f[0]), static_cast<uint8_t>(f[1]));
    case ClickInput: return "click " + std::to_string(f[0]) + " " + std::to_string(f[1]);
    case AwayInput: return "away";
    case BackInput: return "back";
    case UndoInput: return "undo";
    default: return "";
  }
}

// A resume that cannot go on: the page loads anew for a new run, told to
// say so when there is something to say.
[[noreturn]] void StartAfresh(const std::string& problem) {
  if (!problem.empty()) std::fprintf(stderr, "%s\n", problem.c_str());
  JsStartAfresh(!problem.empty());
  __builtin_unreachable();
}

// A game that the last run cut short goes on (with the resume preference):
// the page names its recording while a game is underway. True when its
// recording catches up; then the run goes on in it.
bool ResumeCutShortGame() {
  if (!PagePreferences().resume || !JsCutShort()) return false;
  std::string problem;
  if (StartCatchingUp("recordings", problem)) return true;
  if (!problem.empty()) StartAfresh(problem);
  JsUnderway("");
  return false;
}

// A game resumed has caught up: it goes on, the page's preferences of now in
// force, from the frame it presented last; or the page starts anew.
void GoOnResumed() {
  std::string problem;
  if (EndCatchingUp(problem) != CatchUp::GoesOn) StartAfresh(problem);
  RecordPreferences(PagePreferences());
  if (W.held) HostPresent(W.held, W.heldWidth, W.heldHeight, W.heldColours);
  W.held = nullptr;
}

}  // namespace

HostDisplay HostDetectDisplay() { return Machine.display; }

void HostOpenScreen(int width, int height) {
  W.rgba.reset(new uint32_t[static_cast<size_t>(width) * height]);
  PadScreen(width, height);
  JsOpenScreen(width, height);
}

// A watch keeps the last screen until a key ends it.
void HostCloseScreen() {
  if (!Watching()) JsCloseScreen();
}

// The frame is converted here and shown by the next wait or delay, once the
// player's files have reached IndexedDB. The page's texts follow the game's
// language, which comes with it.
void HostPresent(const uint8_t* pixels, int width, int height, const uint32_t colours[16]) {
  if (CatchingUp()) {
    W.held = pixels;
    W.heldWidth = width;
    W.heldHeight = height;
    std::copy(colours, colours + 16, W.heldColours);
    return;
  }
  // Each colour as the word whose bytes (little-endian) are R, G, B and 255.
  uint32_t rgba[16];
  for (int k = 0; k < 16; k++)
    rgba[k] = (colours[k] >> 16 & 0xFF) | (colours[k] & 0xFF00) | (colours[k] & 0xFF) << 16 | 0xFF000000u;
  uint32_t* out = W.rgba.get();
  for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; i++) out[i] = rgba[pixels[i] & 15];
  JsFrame(reinterpret_cast<const uint8_t*>(W.rgba.get()), W.language);
}

void HostSetCursorShape(const uint16_t andMask[16], const uint16_t xorMask[16], int hotX, int hotY) {
  JsCursorShape(andMask, xorMask, hotX, hotY);
}

void HostShowCursor(bool shown) { JsShowCursor(shown); }

void HostTextEntry(bool waiting, const std::string& cp437Text) {
  JsTextEntry(waiting, Utf8FromCp437(cp437Text).c_str());
  PadTextEntry(waiting, cp437Text);
}

// The targets go to the page as six numbers each: their kind, left, top,
// right, bottom and command, kind and command as the enums' numbers.
void HostClickTargets(const std::vector<HostTarget>& targets) {
  std::vector<int> fields;
  for (const HostTarget& t : targets)
    fields.insert(fields.end(),
                  {static_cast<int>(t.kind), t.left, t.top, t.right, t.bottom, static_cast<int>(t.command)});
  JsClickTargets(fields.data(), static_cast<int>(targets.size()));
  PadTargets(targets);
}

void HostOfferUndo(bool offered) { JsOfferUndo(offered); }

// One input event per wait, as the replay host delivers them (the others
// wait for the next look or wait); preferences changed on the page
// meanwhile are recorded before it. A hidden page may never come back: the
// game is asked to save its records as at a quit (the wait returns, and the
// game comes back to it once it saved), the player went away (once there was
// input; at this wait, or at a look before it), and the recording ends for
// now as if the window were closed then; the page keeps at once what
// IndexedDB does not hold yet, and the next wait stores it.
void HostWaitInput() {
  // Watching, the recording's lines are the input, at their pace.
  if (Watching()) {
    for (WatchStep step = NextWatchStep(); step.kind != WatchStep::Input; step = NextWatchStep()) {
      if (step.kind == WatchStep::End) EndWatch();
      JsWatchTime(static_cast<double>(step.ms));
    }
    return;
  }
  if (CatchingUp()) {
    if (CatchUpInput()) return;
    GoOnResumed();
  }
  // The page names the recording of a game underway, for a resume.
  if (GameUnderway() != W.underway) {
    W.underway = GameUnderway();
    JsUnderway(W.underway ? RecordingFile().c_str() : "");
  }
  if (!W.hidden) TakePadEvents(PadWaiting());
  for (;;) {
    const bool hidden = W.hidden;
    if (!hidden && JsWaitInput() == PageHidden) {
      W.hidden = Machine.saveRequested = true;
      return;
    }
    W.hidden = false;
    const std::string line = NextInputLine();
    if (!line.empty()) {
      RecordPreferences(PagePreferences());
      RecordInput(line);
    }
    if (hidden) {
      RecordEnding();    // also when a look took the page's away before this wait
      JsKeepUnstored();  // before the page can go
    }
    if (!line.empty()) return;
  }
}

// A look takes every input event that the page holds, as busy lines (the
// page's events reach it while the program waits or delays). Watched, the
// recording's busy lines come instead.
void HostTakeArrivedInput() {
  if (Watching()) return WatchTakeArrivedInput();
  if (CatchingUp()) return CatchUpTakeArrivedInput();
  for (std::string line = NextInputLine(); !line.empty(); line = NextInputLine()) RecordBusyInput(line);
}

bool HostQuitRequested() { return Machine.quit; }

int HostFirstStartLanguage() { return JsFirstStartLanguage(); }
void HostLanguage(int language) { W.language = language; }
void HostNextGame(int boardSize, int colourCount) {
  if (W.ranked) JsNextGame(boardSize, colourCount);
}

// A game played is followed for its resuming and kept in the folder's
// history, which IndexedDB keeps with the game's files; a watched one is
// not, and one replayed while catching up is only counted (its line is in
// the history already). A recording watched or a game resumed deals its
// games by its deal lines; in a ranked run the page's deal at hand deals
// the game played.
void HostGameBegins(const HostGame& game) {
  FollowGameBegins();
  if (Watching()) return WatchGameBegins();
  HistoryGameBegins();
  if (CatchingUp()) return CatchUpGameBegins();
  if (!W.ranked) return;
  char deal[MaxDealIdBytes + 32];
  JsTakeDeal(game.boardSize, game.colourCount, deal, sizeof deal);
  std::string id;
  uint64_t seed = 0;
  if (DealParts(deal, id, seed)) RecordDeal(id, seed);
}
void HostGameEnds(const HostGame& game) {
  FollowGameEnds(game);
  if (!Watching()) KeepInHistory(game, !CatchingUp());
}
void HostGameNamed(const std::string&) { FollowGameNamed(); }

// A game resumed catches up silently, without waits.
void HostSpeakerTone(unsigned frequency) {
  if (!CatchingUp()) JsTone(frequency);
}
void HostSpeakerOff() {
  if (!CatchingUp()) JsSilence();
}

// The machine's clock moves on by the delay, as the replay host's does.
void HostDelayMs(unsigned ms) {
  AdvanceClock(ms);
  if (CatchingUp()) return;
  JsShowFrame();
  JsAdvanceSound(ms);
  JsDelay(ms);
}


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
  if (Watching()) EndWatch();
  // The recording ended the program: there was no game to resume.
  if (CatchingUp()) {
    StopCatchingUp();
    StartAfresh("");
  }
  FinishRecording();
  if (W.ranked && !RecordingPath().empty()) JsSubmitRun(RecordingPath().c_str());
  JsFinish(code);
  __builtin_unreachable();
}

// The page's pad: a button of the standard gamepad's numbering pressed or
// let go, the time at each look, the left stick moved, the player's mouse
// moved the pointer elsewhere.
extern "C" EMSCRIPTEN_KEEPALIVE void KorvalePadPress(int button) {
  if (button < 0 || button > PadRight) return;
  W.padUsed = true;
  TakePadEvents(PadPress(static_cast<PadButton>(button)));
}
extern "C" EMSCRIPTEN_KEEPALIVE void KorvalePadRelease(int button) {
  if (button >= 0 && button <= PadRight) PadRelease(static_cast<PadButton>(button));
}
extern "C" EMSCRIPTEN_KEEPALIVE void KorvalePadTime(double ms) { TakePadEvents(PadTime(ms)); }
extern "C" EMSCRIPTEN_KEEPALIVE void KorvalePadStick(double x, double y) {
  W.padUsed = true;
  TakePadEvents(PadStick(x, y));
}
extern "C" EMSCRIPTEN_KEEPALIVE void KorvalePadPointerAt(int x, int y) {
  PadPointerAt(x, y);
  PadPointer(W.padX, W.padY);
}

// The keeping rule over every recording, once the page has read the stored
// ones into the folder (after the first frame; the start's rule saw only
// those a page that went had kept). No input is taken before.
extern "C" EMSCRIPTEN_KEEPALIVE void KeepStoredRecordings() {
  const int folder = OpenRecordingsFolder("recordings");
  if (folder < 0) return;
  std::vector<uint8_t> table;
  ReadFileStart(RecordsFileName, false, RecordTableBytes, table);
  KeepRecordings(folder, table, OrdinaryRunsKept);
  close(folder);
}

int main() {
  // The page turns typed characters into code page 437 with the game's table.
  std::string printable;
  for (int c = 0x20; c < 0x100; c++) printable += static_cast<char>(c);
  JsStart(Utf8FromCp437(printable).c_str());
  // The page's box for each preference, at its stored value or the default.
  for (const Preference& p : PreferenceTable) JsAddPreference(p.name, p.on.web, p.label[0], p.label[1]);
  // A recording to watch, handed over by the page: played in a folder of
  // the page's memory, so that the player's files are not touched.
  // One longer than a script may be, or one with no screen to show, is
  // said to be no recording that can be played.
  if (const int length = JsWatchLength(); length >= 0) {
    if (static_cast<size_t>(length) > MaxScriptBytes) EndWatch(false);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    JsWatchCopy(text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    SetSearchFolders({"/help"});
    std::string error;
    if (!StartWatching(std::move(text), error) || !WatchHasScreen()) {
      std::fprintf(stderr, "korvale: the recording to watch: %s\n", error.empty() ? "it has no screen to show" : error.c_str());
      EndWatch(false);
    }
    if (mkdir("/watch", 0755) != 0 || chdir("/watch") != 0) EndWatch(false);
    while (SetUpWatchLine()) continue;
    KorvaleMain();
  }
  // The game's working folder: the player's files, kept in IndexedDB, and the help texts.
  JsLoadFiles();
  // Every run is recorded, from this moment on, in the folder's recordings;
  // a game resumed goes on in its recording.
  W.ranked = JsRanked() != 0;
  if (!ResumeCutShortGame()) {
    int f[8];
    JsClock(f);
    StartRecording("recordings", {f[0], f[1], f[2], f[3]}, {f[4], f[5], f[6], f[7]}, W.ranked);
    RecordSetUp("display vga");
    RecordSetUp("mouse on");  // a page always has a pointer
    RecordPreferences(PagePreferences());
  }
  KorvaleMain();
}
