// A gamepad as the keys and clicks it stands for, shared by the live hosts:
// the host hands over the pad's buttons and its left stick, and queues what
// comes back as the input events a player's keyboard and mouse would give,
// so a run played with a pad records and replays as any other.
//
// The stick and the D-pad move a pointer that steps from target to target of
// the wait (the board's cells, the buttons; see HostClickTargets), or by a
// few pixels where it names none; held, they step on. A clicks there. X, Y,
// the shoulder buttons, Start and Back stand for the commands Mirror, Pass,
// Turn left, Turn right, Pause and Menu: in the mouse form a click on that
// button of the panel, in the keyboard form its key (M, P, Left, Right, F9,
// F10); B is Esc there, and A Enter. Where the mouse form takes keys too
// (keys-with-mouse), a button with no click there is its key (B Esc). In a
// text entry Up or Down types the letter chosen (A at first), and then the
// next or previous one in its place; A (or Right) keeps it, or types the
// letter chosen again; Left erases, Start ends the entry (Enter) and B is
// Esc.
#pragma once
#include "host/host.h"
#include <cstdint>
#include <string>
#include <vector>

// The buttons, numbered as the browsers' standard gamepad numbers them.
enum PadButton {
  PadA = 0, PadB = 1, PadX = 2, PadY = 3, PadLeftShoulder = 4, PadRightShoulder = 5,
  PadBack = 8, PadStart = 9, PadUp = 12, PadDown = 13, PadLeft = 14, PadRight = 15,
};

// One input event for the host to queue: a key (a code, or 0 and a scan
// code) or a left-button press at a screen pixel.
struct PadEvent {
  bool click = false;
  uint8_t first = 0, second = 0;  // the key's codes
  int x = 0, y = 0;               // the press
};

// The screen's size: the pointer starts in its middle and stays on it.
void PadScreen(int width, int height);
// What the game waits for, as the host is told it: the click targets (none
// in the keyboard form), a text entry and its text so far (code page 437).
void PadTargets(const std::vector<HostTarget>& targets);
void PadTextEntry(bool waiting, const std::string& cp437Text);

// A button was pressed; the events it stands for, in order.
std::vector<PadEvent> PadPress(PadButton button);
void PadRelease(PadButton button);
// The left stick is at x, y (each -1 .. 1, y down): a push past the middle
// steps as the D-pad does.
std::vector<PadEvent> PadStick(double x, double y);
// The time now (ms, of a steady clock), told often while a pad is
// connected: a direction held (the D-pad's, else the stick's) steps again
// after 400 ms and then every 120 ms; the events of such a step.
std::vector<PadEvent> PadTime(double ms);

// The host's wait begins, for what the game was told last. Once a press
// gave events, the game is busy with them until its next wait: later
// presses are held till then, and act on what that wait takes; PadWaiting
// returns the events of those held.
std::vector<PadEvent> PadWaiting();

// Where the pointer is (screen pixels), for the host to show.
void PadPointer(int& x, int& y);
// The player's mouse put the pointer elsewhere: the pad goes on from there.
void PadPointerAt(int x, int y);
