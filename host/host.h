// The host boundary: everything the game takes from the machine it runs on.
// Game code includes only this header of host/, never a platform header.
//
// Every host runs on the scripted machine (host/machine/machine.h), which
// answers the calls of the last section for all of them: keys, presses, the
// player's absence, the preferences, the clock, the date and the random
// numbers. A host defines every other call here, and HostTakeArrivedInput,
// with which the machine asks it for what arrived while the program was busy.
// host/null/null.cpp is the smallest host; the others are the replay host
// (host/replay/), the desktop (host/desktop/) and the web page (host/web/).
//
// A live host (one with a player) also:
// - starts up in this order: its game folder entered, the machine started at
//   the real clock and date with the run's recording (StartRecording), the
//   mouse and the preferences recorded as set-up lines (RecordSetUp,
//   RecordPreferences), then KorvaleMain(); the display line is recorded
//   when the game asks HostDetectDisplay; with the resume preference, a
//   game that the last run cut short is caught up with in place of the new
//   recording (host/record/resume.h);
// - hands each input event to the machine as a replay line, through the
//   recorder (host/record/recorder.h): RecordInput for the one a wait takes,
//   RecordBusyInput for those that HostTakeArrivedInput takes; the machine's
//   queue then answers the game;
// - moves the machine's clock on in HostDelayMs (AdvanceClock), as a wait's
//   recorded time does;
// - answers HostQuitRequested from the machine (a close line sets it);
// - finishes the recording in HostExit (FinishRecording) before it ends.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// ======== Defined by each host ==============================================

// ---- Display ----------------------------------------------------------------

enum class HostDisplay { Vga, Ega, None };

// Which graphics card answers: VGA (640 x 480), EGA (640 x 350) or none.
HostDisplay HostDetectDisplay();

// The graphics mode is set: the host opens its screen of width x height.
void HostOpenScreen(int width, int height);

// Text mode again: the host closes its screen.
void HostCloseScreen();

// Shows the frame: one byte per pixel holding a palette register 0..15, and
// the 16 registers' colours as 0xRRGGBB. Called only when something changed.
void HostPresent(const uint8_t* pixels, int width, int height, const uint32_t colours[16]);

// ---- Input --------------------------------------------------------------------

// The cursor: a 16 x 16 shape of an AND mask and an XOR mask (one word per
// row, most significant bit leftmost) with its hotspot; shown or hidden.
void HostSetCursorShape(const uint16_t andMask[16], const uint16_t xorMask[16], int hotX, int hotY);
void HostShowCursor(bool shown);

// The game waits for typed text, of which it holds text so far (code page
// 437), or with waiting false no longer does: a host whose player may have no
// keyboard offers one meanwhile.
void HostTextEntry(bool waiting, const std::string& cp437Text);

// What a click of the wait that starts acts on: a button, a board cell, or
// (the whole screen) a click anywhere. Screen pixels, edges included: a
// click on any pixel of the rectangle acts on that target, and the
// rectangle lies within what the screen shows of it.
// A button of the game's panel names its command, for a host that offers
// controls of its own for them.
enum class HostTargetKind { Button, Cell, Anywhere };
enum class HostCommand { None, TurnLeft, TurnRight, Mirror, Pass, Pause, Palette, Menu };
struct HostTarget {
  HostTargetKind kind;
  int left, top, right, bottom;
  HostCommand command = HostCommand::None;
};

// The game waits for a click, which acts on one of targets; with none it no
// longer does (the wait ended, or it takes keys only). Told at every such
// wait. A host may make them easier to hit or step between them; hosts that
// do not use it ignore it.
void HostClickTargets(const std::vector<HostTarget>& targets);

// The game holds an action that the player may take back (offered), or no
// longer does: a host offers its control for it, which hands the machine an
// undo line.
void HostOfferUndo(bool offered);

// Blocks until at least one new input event (a key, a press, a quit request)
// has arrived. Never spins.
void HostWaitInput();

// The machine asks for the input events that arrived while the program was
// busy (see machine.h); never blocks. Not called by the game.
void HostTakeArrivedInput();

// True once the window was closed or SIGINT/SIGTERM arrived.
bool HostQuitRequested();

// The language of a first start, when there is no settings file yet: 0
// Portuguese, 1 English (the game's own default).
int HostFirstStartLanguage();

// The game speaks language from now on (0 Portuguese, any other English):
// told at start and at each switch, for the host's own texts.
void HostLanguage(int language);

// ---- The games played -------------------------------------------------------

// A game as the game tells it: its board size (1..3) and colour count (4..6);
// at its end also its score, its placements and passes, whether its deal was
// played out, the place (1..12) it entered the records at, else 0, and
// whether an action was taken back in it (the undo preference), which keeps
// it out of every record.
struct HostGame {
  int boardSize = 0, colourCount = 0;
  int32_t score = 0;
  int placements = 0, passes = 0;
  bool complete = false;
  int place = 0;
  bool undone = false;
};

// The board size and colour count the next game will be played with: told
// at start and at each change.
void HostNextGame(int boardSize, int colourCount);

// A game begins: told before its first tile is dealt. A host that runs a
// script runs a deal line that comes next in it then (RunDealLineAtBegin,
// host/machine/execute.h): the deal of a live host's game is recorded as the
// game begins.
void HostGameBegins(const HostGame& game);

// The game's play is over (its last tile placed or passed, or the game
// left): told before the game-over message and the name entry. No tile is
// dealt until the next game begins.
void HostGameEnds(const HostGame& game);

// The name (code page 437) that the game just over entered the records
// with: told once it is stored.
void HostGameNamed(const std::string& cp437Name);

// ---- Speaker and time -------------------------------------------------------

void HostSpeakerTone(unsigned frequency);  // sounds until HostSpeakerOff
void HostSpeakerOff();
void HostDelayMs(unsigned ms);              // returns after ms milliseconds

// ---- Text console (used only when graphics cannot start) --------------------

void HostConsoleClear();
void HostConsoleWriteLine(const std::string& cp437Text);
uint8_t HostConsoleReadKey();  // waits for one key; 0 when none can come

// Tells the player of an error that ends the program (the text may hold
// several lines): on standard error, and where nobody may read that (the
// desktop game started from a menu) also in a message box; returns once
// it was shown.
void HostReportError(const std::string& text);

// Ends the program with the exit code.
[[noreturn]] void HostExit(int code);

// ======== Answered by the machine for every host (host/machine/machine.cpp) ==
// A host defines none of these: it feeds the machine replay lines instead.

// True while a key code waits in the queue. Never blocks, never waits.
bool HostKeyAvailable();

// Takes the next key code from the queue (a code page 437 character, or 0
// followed by a PC scan code). Only called when HostKeyAvailable().
uint8_t HostTakeKey();

// True when a mouse driver answers.
bool HostMousePresent();

// Returns the number of left-button presses since the previous call and
// clears it; x, y receive the position of the last press (screen pixels).
int HostTakePresses(uint16_t& x, uint16_t& y);

// True when the player went away from the game (the window lost focus or was
// minimised, the page was hidden) and has not come back since; clears it, so
// each absence is reported once. Going away and coming back are input events
// that end HostWaitInput.
bool HostTakeAway();

// True when the host asks the game to save what a sudden end would lose (the
// page was hidden, and may never come back); clears it. The request ends
// HostWaitInput as an input event does; the game saves, then waits on.
bool HostTakeSaveRequest();

// True when the player asked to take back the last action (an undo line);
// clears it. The request ends HostWaitInput as any input event does.
bool HostTakeUndo();

// What the player chose beyond the original; the host keeps them apart from
// the game's files. All false is the original's behaviour.
struct HostPreferences {
  bool marks = false;          // every tile triangle shows a mark proper to its colour
  bool pauseWhenAway = false;  // a turn pauses when the player goes away
  bool keysWithMouse = false;  // the keyboard form's command keys act in the mouse form too
  bool clearHints = false;     // the keyboard form's hints in a colour legible in every palette
  bool resume = false;         // the host's: a run that ended inside a game goes on at the next start
  bool undo = false;           // the last placement, pass or fine of a turn can be taken back
};

// The preferences as they stand now; the game takes them when it draws a screen.
HostPreferences HostPlayerPreferences();

struct HostTime { int hour, minute, second, hundredths; };
struct HostDate { int year, month, day, dayOfWeek; };
HostTime HostClockTime();
HostDate HostClockDate();
void HostSeedRandom();        // seeds the generator from the clock
double HostRandomFraction();  // uniform in [0, 1)
