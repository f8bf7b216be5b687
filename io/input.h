// Keyboard and mouse input: upper-cased key codes with the extended-key flag,
// the mouse driver's press counter, and the waits the screens use.
#pragma once
#include <cstdint>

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

uint8_t ReadKeyCode();
// Reads and drops every key code that waits.
void DiscardWaitingKeys();
void WaitClickOrKey();
bool DetectMouse();
void SetMouseCursor(const uint16_t shape[34]);
void ShowMouseCursor();
void HideMouseCursor();
void PollMousePress();
void WaitMousePress();
