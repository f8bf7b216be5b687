// Keyboard and mouse input: upper-cased key codes with the extended-key flag,
// the mouse driver's press counter, and the waits the screens use.
#pragma once
#include "host/host.h"
#include <cstdint>
#include <vector>

struct InputState {
  uint8_t LastKey = 1;  // the last command code; '9' quits, 1 is neutral
  bool KeyExtended = false;
  bool MousePresent = false;
  bool MousePressed = false;
  uint16_t MouseX = 0, MouseY = 0;
  uint8_t MouseInterrupt = 0;
};
extern InputState Input;

// Screen mask, cursor mask (16 words each), hotspot x and y.
extern const uint16_t MouseCursorShape[34];

// What ended a wait for a command.
enum class InputEvent { Click, Key, Away, Undo };

// What the clicks of the next wait for a command act on (screen pixels), told
// to the host as that wait starts and withdrawn as it ends; a wait offered
// nothing takes a click anywhere on the screen.
void OfferTargets(std::vector<HostTarget> targets);

// Waits for a left-button press when MousePresent; for a key without a mouse,
// with a mouse too when anyKey or keys-with-mouse is on; and, in a turn's
// wait (inTurn), for the player going away when pause-when-away is on and
// for a request to take back the last action when undo is on. The key that
// ends it is read with ReadKeyCode into key; a press leaves its position in
// MouseX, MouseY.
InputEvent WaitCommand(uint8_t& key, bool anyKey = false, bool inTurn = false);
// The mouse form's wait: shows the cursor, waits for a left-button press
// (its position then in MouseX, MouseY) and hides the cursor; with keys a key
// ends it too, with away the player going away, with undo a request to take
// back.
InputEvent WaitMousePress(uint8_t& key, bool keys, bool away, bool undo);

uint8_t ReadKeyCode();
// Reads and drops every key code that waits.
void DiscardWaitingKeys();
void WaitClickOrKey();
bool DetectMouse();
void SetMouseCursor(const uint16_t shape[34]);
void ShowMouseCursor();
void HideMouseCursor();
void PollMousePress();
