// What the desktop host's parts (window, events, speaker) tell each other.
#pragma once
#include "host/host.h"
#include "host/record/watch.h"
#include "host/sdl/options.h"
#include <SDL.h>
#include <cstdint>
#include <string>
#include <vector>

// The command line, read once at start.
extern DesktopOptions Desktop;

// The application's id: the window's class, the desktop file's and the
// icon's name.
constexpr char AppId[] = KORVALE_APP_ID;

// The window's icon, drawn at build time: 0xRRGGBB pixels, row by row.
extern const int WindowIconSize;
extern const uint32_t WindowIconPixels[];

// The game's window while it is open, else nullptr.
SDL_Window* GameWindow();

// A line of text (code page 437) over the picture for ms milliseconds,
// drawn by the window on top of the scaled screen and never into it; it
// takes the place of the one shown (none when empty).
void ShowNotice(const std::string& text, uint32_t ms);

// The window: shown again after an expose or a resize.
void RepaintWindow();
void WindowResized();
void ToggleFullScreen();

// A point of the window (in SDL's window units) as a screen pixel, clamped
// to the screen.
void ScreenPoint(int windowX, int windowY, uint16_t& x, uint16_t& y);

// Handles one SDL event: keys, presses, quit, window changes.
void HandleEvent(const SDL_Event& event);

// The speaker's audio device: opened once the first frame is shown (silent
// when none can be had), closed when the screen closes.
void OpenSpeaker();
void CloseSpeaker();

// The player's preferences for this run: the preferences file, then the
// command line's flags.
extern HostPreferences DesktopPreferences;

// Reads $XDG_CONFIG_HOME/korvale/korvale.ini into DesktopPreferences (its bad
// lines ignored and reported by ReportNotice; a missing file written with
// every preference at its default), then applies the flags.
void LoadPreferences(const std::vector<PreferenceFlag>& flags);

// The run on the scripted machine (play.cpp). Played: the input events'
// lines wait in a queue for the game's waits (none are queued while
// watching). Watched: a recording's lines drive the game, in a temporary
// folder made current by StartWatch (false, with a message in error, when
// the file or the folder fails).
void QueueInput(const std::string& line);
bool StartWatch(const std::string& file, std::string& error);
void WatchKey(const SDL_Keysym& key);  // Space pauses, Right and Left change the pace, Esc ends
// The watch's state shown over the picture for a moment, in the game's
// language: paused, the pace, nothing once it plays on after a pause; and
// its end (notice.cpp).
void ShowWatchState(bool paused, double pace, bool resumed);
void ShowWatchEnd();
[[noreturn]] void WatchClosed();
// A watch answers its window's events and the signals that end it (SIGINT,
// SIGTERM) every few milliseconds, however busy: each wait and each delay
// calls this, which does nothing when it answered a moment ago.
void AnswerWatch();
// The display the game is told of, given what the window answered.
HostDisplay AnsweredDisplay(HostDisplay window);
// The program ends: the recording gets its closing lines; a watch waits for
// a key first.
void EndRun();

// A hangup (the terminal closed) is taken as SIGTERM, a request to quit; one
// that the parent set to be ignored (nohup) stays ignored.
void TakeHangUpAsTerminate();

// Tells the player of something that went wrong and that the game goes on
// without (one message a line): on standard error, and where nobody may read
// that also in one message box, as HostReportError does; returns once it was
// shown.
void ReportNotice(const std::vector<std::string>& lines);

// The real time of day and date.
void RealClock(HostTime& time, HostDate& date);
