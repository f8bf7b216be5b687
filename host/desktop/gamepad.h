// Gamepads on the desktop: SDL's game controllers, plugged in at any time,
// as the keys and clicks they stand for (host/pad/pad.h), and the pointer
// they move.
//
// For tests without a pad, KORVALE_TEST_PAD=FILE attaches a virtual one
// whose buttons are pressed by the lines written to FILE (a named pipe): a
// button's name (A B X Y Back Start LeftShoulder RightShoulder Up Down Left
// Right) presses and releases it, "stick X Y" holds the left stick there
// (each -1 .. 1).
#pragma once
#include <SDL.h>

// The pads are looked for once the window shows its first frame, not while
// a recording is watched.
void OpenPads();
// True once pads are looked for: a wait then wakes now and then to find one
// plugged in (SDL finds it only when it looks).
bool PadsLookedFor();
// True while a pad is open: the waits then look at it every few
// milliseconds.
bool PadsOpen();
// Handles a pad's event (plugged in or out, a button, the stick); false for
// other events.
bool HandlePadEvent(const SDL_Event& event);
// The game's wait begins: what was pressed while it was busy acts now.
void PadsWaiting();
// The wait looked at the pads: a direction held steps again in time.
void PadsLooked();
