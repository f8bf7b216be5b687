// How a desktop run meets the scripted machine. Played, the window's input
// reaches the machine as replay lines that the recorder writes to the run's
// recording. Watched (--watch), the lines come from a recording at its
// pace, in a window, with its sounds.
#include "host/desktop/play.h"
#include "host/desktop/events.h"
#include "host/desktop/gamepad.h"
#include "host/desktop/notice.h"
#include "host/desktop/preferences.h"
#include "host/desktop/ranked.h"
#include "host/desktop/system.h"
#include "host/desktop/video.h"
#include "host/host.h"
#include "host/machine/machine.h"
#include "host/machine/script.h"
#include "host/record/history.h"
#include "host/record/recorder.h"
#include "host/record/resume.h"
#include "host/record/watch.h"
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// How long a watch goes at most without answering its window and signals,
// in milliseconds: running lines, and waiting (a signal does not wake
// SDL's wait, so it waits in slices).
constexpr int AnswerMs = 20, SliceMs = 50;

// A pad that is open is looked at this often (ms) while the game waits; with
// none open, a wait still wakes this often (ms) to find one plugged in.
constexpr int PadLookMs = 10, PlugLookMs = 500;

struct PlayState {
  std::deque<std::string> input;  // lines of input events not yet taken by a wait
  std::string folder;             // the watch's temporary folder
  double pace = 1;
  bool paused = false;
  Clock::time_point answered;  // when the watch last answered its window
} P;

// SIGINT and SIGTERM (a hangup raises SIGTERM) end a watch as its window's
// close does, from the moment it has a temporary folder.
volatile std::sig_atomic_t Signalled = 0;
void OnSignal(int signal) { Signalled = signal; }

void SetWatchTitle() {
  char title[64];
  std::snprintf(title, sizeof title, "KORVALE - watching%s (pace %g)", P.paused ? ", paused" : "", P.pace);
  if (GameWindow()) SDL_SetWindowTitle(GameWindow(), title);
}

// The watch ends: the window and the temporary folder go at once, and so
// does the program, by the signal that asked for the end if one did (as
// that signal's own end would, without waiting for SDL to close its sound
// device, which takes a sound buffer's time).
[[noreturn]] void EndWatch() {
  if (GameWindow()) SDL_HideWindow(GameWindow());
  std::error_code error;
  std::filesystem::remove_all(P.folder, error);
  if (const int signal = Signalled) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
  SDL_Quit();
  std::exit(0);
}

// Waits up to ms (at most a slice) for the window's next event and handles
// it; a signal ends the watch.
void WatchEvent(int ms) {
  SDL_Event event;
  const bool arrived = SDL_WaitEventTimeout(&event, std::min(ms, SliceMs));
  if (Signalled) EndWatch();
  if (arrived) HandleEvent(event);
  P.answered = Clock::now();
}

// The last screen stays until a key or the window's close; with no window
// (no display answered) the watch ends at once.
[[noreturn]] void AwaitKeyAndEnd() {
  if (!GameWindow()) EndWatch();
  SDL_SetWindowTitle(GameWindow(), "KORVALE - the recording has ended: press a key");
  ShowWatchEnd();
  for (SDL_Event event;;) {
    const bool arrived = SDL_WaitEventTimeout(&event, SliceMs);
    if (Signalled) break;
    if (!arrived) continue;
    if (event.type == SDL_KEYDOWN || event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
      break;
    HandleEvent(event);
  }
  EndWatch();
}

// A wait line's time passes in real time at the pace; Space, Left, Right
// and Esc are handled meanwhile.
void WatchTime(int64_t ms) {
  double left = static_cast<double>(ms);
  for (auto last = Clock::now(); left > 0 || P.paused;) {
    // The time until now passed at the pace and pause that held meanwhile.
    const bool paused = P.paused;
    const double pace = P.pace;
    WatchEvent(paused ? SliceMs : static_cast<int>(std::min(left / pace + 1, 1e9)));
    const auto now = Clock::now();
    if (!paused) left -= std::chrono::duration<double, std::milli>(now - last).count() * pace;
    last = now;
  }
}

// A game resumed has caught up: it goes on, the player's preferences of now
// in force, from the frame it showed last; or the program starts again.
void GoOnResumed() {
  std::string problem;
  if (EndCatchingUp(problem) != CatchUp::GoesOn) StartAfresh(problem);
  RecordPreferences(DesktopPreferences);
  PresentCaughtUp();
}

void WatchWaitInput() {
  for (;;) {
    AnswerWatch();
    const WatchStep step = NextWatchStep();
    if (step.kind == WatchStep::Input) return;
    if (step.kind == WatchStep::End) AwaitKeyAndEnd();
    WatchTime(step.ms);
  }
}

}  // namespace

void AnswerWatch() {
  if (Clock::now() - P.answered < std::chrono::milliseconds(AnswerMs)) return;
  for (SDL_Event event; SDL_PollEvent(&event);) HandleEvent(event);
  if (Signalled) EndWatch();
  P.answered = Clock::now();
}

bool StartWatch(const std::string& file, std::string& error) {
  std::string text;
  if (std::string problem = ReadScriptFile(file, text); !problem.empty()) {
    error = "korvale: " + problem;
    return false;
  }
  if (!StartWatching(std::move(text), error)) {
    error = "korvale: " + file + ": " + error;
    return false;
  }
  if (const int torn = WatchTornLine())
    std::fprintf(stderr, "korvale: %s: %d: the last line has no newline at its end (a run cut short): left out\n",
                 file.c_str(), torn);
  if (!WatchHasScreen()) {
    error = "korvale: " + file + " was recorded without a display: it has no screen to show";
    return false;
  }
  struct sigaction end {};
  end.sa_handler = OnSignal;
  sigemptyset(&end.sa_mask);
  sigaction(SIGINT, &end, nullptr);
  sigaction(SIGTERM, &end, nullptr);
  std::string folder = (std::filesystem::temp_directory_path() / "korvale-watch-XXXXXX").string();
  if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0) {
    error = "korvale: cannot make a temporary folder to watch in";
    return false;
  }
  P.folder = folder;
  // The set-up lines may be many (each a file written): a signal ends them.
  for (bool more = true; more; more = SetUpWatchLine())
    if (Signalled) EndWatch();
  return true;
}

void WatchKey(const SDL_Keysym& key) {
  switch (key.scancode) {
    case SDL_SCANCODE_SPACE: P.paused = !P.paused; break;
    case SDL_SCANCODE_RIGHT: P.pace = std::min(P.pace * 2, 64.0); break;
    case SDL_SCANCODE_LEFT: P.pace = std::max(P.pace / 2, 1.0 / 64); break;
    case SDL_SCANCODE_ESCAPE: EndWatch();
    default: return;
  }
  SetWatchTitle();
  ShowWatchState(P.paused, P.pace, key.scancode == SDL_SCANCODE_SPACE && !P.paused);
}

void WatchClosed() { EndWatch(); }

void QueueInput(const std::string& line) {
  if (!Watching()) P.input.push_back(line);
}

bool ResumeCutShortGame() {
  const char* afresh = std::getenv(AfreshVariable);
  const std::string told = afresh ? afresh : "";
  unsetenv(AfreshVariable);
  std::string problem = told;
  const bool resumed = !afresh && DesktopPreferences.resume && StartCatchingUp("recordings", problem);
  if (!problem.empty()) ReportNotice({problem});
  return resumed;
}

HostDisplay AnsweredDisplay(HostDisplay window) {
  if (Watching()) return window == HostDisplay::None ? window : Machine.display;
  // A game resumed keeps its display; without one now it cannot go on.
  if (CatchingUp()) {
    if (window != HostDisplay::None || Machine.display == HostDisplay::None) return Machine.display;
    StopCatchingUp();
    StartAfresh("korvale: the game cut short cannot go on (no display answers now); a new run starts");
  }
  RecordSetUp(window == HostDisplay::Vga ? "display vga" : window == HostDisplay::Ega ? "display ega" : "display none");
  return window;
}

void EndRun() {
  if (Watching()) AwaitKeyAndEnd();
  // The recording ended the program: there was no game to resume.
  if (CatchingUp()) {
    StopCatchingUp();
    StartAfresh("");
  }
  FinishRecording();
  SubmitRun();
}

// One input event per wait, as the replay host delivers them; the others
// that arrived wait for the next look or wait. While a pad is open, SDL
// would look at it every millisecond in its own wait: this wait looks less
// often.
void HostWaitInput() {
  if (Watching()) return WatchWaitInput();
  if (CatchingUp()) {
    if (CatchUpInput()) return;
    GoOnResumed();
  }
  PadsWaiting();
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
  while (P.input.empty()) {
    if (PadsOpen()) {
      SDL_Delay(PadLookMs);
      while (SDL_PollEvent(&event)) HandleEvent(event);
      PadsLooked();
    } else if (PadsLookedFor()) {
      if (SDL_WaitEventTimeout(&event, PlugLookMs)) HandleEvent(event);
    } else if (SDL_WaitEvent(&event)) {
      HandleEvent(event);
    } else {
      // No more events can come: nothing to wait for but the end.
      P.input.push_back("close");
    }
  }
  RecordInput(P.input.front());
  P.input.pop_front();
}

// A look takes every input event that has arrived, as busy lines. Watched,
// the recording's busy lines come instead.
void HostTakeArrivedInput() {
  if (Watching()) return WatchTakeArrivedInput();
  if (CatchingUp()) return CatchUpTakeArrivedInput();
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
  for (; !P.input.empty(); P.input.pop_front()) RecordBusyInput(P.input.front());
}

bool HostQuitRequested() { return Machine.quit; }

// The games: followed for a resume; a game played is kept in the game
// folder's history (one replayed while catching up only counted, its line
// is there already), a watched one is not. Dealt by the recording watched
// or replayed, or, played, by the records service in a ranked run.
void HostNextGame(int boardSize, int colourCount) { RankNextGame(boardSize, colourCount); }

void HostGameBegins(const HostGame& game) {
  FollowGameBegins();
  if (Watching()) return WatchGameBegins();
  HistoryGameBegins();
  if (CatchingUp()) return CatchUpGameBegins();
  DealGame(game);
}

void HostGameEnds(const HostGame& game) {
  FollowGameEnds(game);
  if (!Watching()) KeepInHistory(game, !CatchingUp());
}
void HostGameNamed(const std::string&) { FollowGameNamed(); }
