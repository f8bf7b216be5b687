// The host boundary: everything the game takes from the machine it runs on.
// Three hosts implement it (desktop, replay, web); the game never knows which.
// Game code includes only this header of host/, never a platform header.
#pragma once
#include <cstdint>
#include <string>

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

// ---- Keyboard and mouse -----------------------------------------------------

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

// The cursor: a 16 x 16 shape of an AND mask and an XOR mask (one word per
// row, most significant bit leftmost) with its hotspot; shown or hidden.
void HostSetCursorShape(const uint16_t andMask[16], const uint16_t xorMask[16], int hotX, int hotY);
void HostShowCursor(bool shown);

// The game waits for typed text, of which it holds text so far (code page
// 437), or with waiting false no longer does: a host whose player may have no
// keyboard offers one meanwhile.
void HostTextEntry(bool waiting, const std::string& cp437Text);

// Blocks until at least one new input event (a key, a press, a quit request)
// has arrived. Never spins.
void HostWaitInput();

// True once the window was closed or SIGINT/SIGTERM arrived.
bool HostQuitRequested();

// True when the player went away from the game (the window lost focus or was
// minimised, the page was hidden) and has not come back since; clears it, so
// each absence is reported once. Going away and coming back are input events
// that end HostWaitInput.
bool HostTakeAway();

// ---- Player preferences -----------------------------------------------------

// What the player chose beyond the original; the host keeps them apart from
// the game's files. All false is the original's behaviour.
struct HostPreferences {
  bool marks = false;          // every tile triangle shows a mark proper to its colour
  bool pauseWhenAway = false;  // a turn pauses when the player goes away
  bool keysWithMouse = false;  // the keyboard form's command keys act in the mouse form too
  bool clearHints = false;     // the keyboard form's hints in a colour legible in every palette
};

// The preferences as they stand now; the game takes them when it draws a screen.
HostPreferences HostPlayerPreferences();

// The language of a first start, when there is no settings file yet: 0
// Portuguese, 1 English (the game's own default).
int HostFirstStartLanguage();

// ---- Speaker and time -------------------------------------------------------

void HostSpeakerTone(unsigned frequency);  // sounds until HostSpeakerOff
void HostSpeakerOff();
void HostDelayMs(unsigned ms);              // returns after ms milliseconds

struct HostTime { int hour, minute, second, hundredths; };
struct HostDate { int year, month, day, dayOfWeek; };
HostTime HostClockTime();
HostDate HostClockDate();
void HostSeedRandom();        // seeds the generator from the clock
double HostRandomFraction();  // uniform in [0, 1)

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
