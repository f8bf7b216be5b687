// Key reading and the mouse driver calls.
#include "io/input.h"
#include "io/platform.h"
#include "screen/graph/graph.h"
#include <utility>

InputState Input;

const uint16_t MouseCursorShape[34] = {
    // Screen mask: the hand's outline is cut out of the screen.
    0xF3FF, 0xE1FF, 0xE1FF, 0xE1FF, 0xE1FF, 0xE049, 0xE000, 0xE000,
    0x8000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x8001,
    // Cursor mask: the hand's lines.
    0x0C00, 0x1200, 0x1200, 0x1200, 0x1200, 0x13B6, 0x1249, 0x1249,
    0x7249, 0x9001, 0x9001, 0x9001, 0x8001, 0x8001, 0x8001, 0x7FFE,
    // Hotspot: the tip of the index finger.
    4, 0};

namespace {

MouseRegisters CallDriver(uint16_t function, uint16_t bx = 0, uint16_t cx = 0, const uint16_t* masks = nullptr) {
  MouseRegisters regs{function, bx, cx, 0, masks};
  CallMouseDriver(Input.MouseInterrupt, regs);
  return regs;
}

}  // namespace

uint8_t ReadKeyCode() {
  Input.KeyExtended = false;
  uint8_t code = ConsoleReadKey();
  if (code >= 'a' && code <= 'z') code = static_cast<uint8_t>(code - 'a' + 'A');
  if (code == 0) {
    code = ConsoleReadKey();
    Input.KeyExtended = true;
  }
  return code;
}

void DiscardWaitingKeys() {
  while (ConsoleKeyPressed()) ReadKeyCode();
}

namespace {

// What ends a wait besides a press: keys, the player going away, a request
// to take back.
struct WaitEnds { bool keys, away, undo; };

// One look at what may end a wait besides a press (a key is read into key).
bool OtherEvent(WaitEnds ends, uint8_t& key, InputEvent& event) {
  if (ends.keys && ConsoleKeyPressed()) {
    key = ReadKeyCode();
    event = InputEvent::Key;
    return true;
  }
  if (ends.away && PlayerWentAway()) {
    event = InputEvent::Away;
    return true;
  }
  if (ends.undo && UndoRequested()) {
    event = InputEvent::Undo;
    return true;
  }
  return false;
}

std::vector<HostTarget> Offered;  // the next wait's targets

}  // namespace

void OfferTargets(std::vector<HostTarget> targets) { Offered = std::move(targets); }

InputEvent WaitMousePress(uint8_t& key, bool keys, bool away, bool undo) {
  if (Offered.empty()) Offered.push_back({HostTargetKind::Anywhere, 0, 0, GetMaxX(), GetMaxY()});
  TellClickTargets(Offered);
  Offered.clear();
  ShowMouseCursor();
  InputEvent event = InputEvent::Click;
  for (PollMousePress(); !Input.MousePressed && !OtherEvent({keys, away, undo}, key, event); PollMousePress())
    WaitForInput();
  HideMouseCursor();
  TellClickTargets({});
  return event;
}

InputEvent WaitCommand(uint8_t& key, bool anyKey, bool inTurn) {
  const bool away = inTurn && Preferences.pauseWhenAway, undo = inTurn && Preferences.undo;
  if (Input.MousePresent) return WaitMousePress(key, anyKey || Preferences.keysWithMouse, away, undo);
  Offered.clear();  // no click ends this wait
  InputEvent event = InputEvent::Key;
  while (!OtherEvent({true, away, undo}, key, event)) WaitForInput();
  return event;
}

void WaitClickOrKey() {
  uint8_t key = 0;
  if (WaitCommand(key) == InputEvent::Key) Input.LastKey = key;
}

bool DetectMouse() {
  if (CallDriver(0x00).ax == 0) return false;
  CallDriver(0x0E);
  SetMouseCursor(MouseCursorShape);
  return true;
}

void SetMouseCursor(const uint16_t shape[34]) { CallDriver(0x09, shape[32], shape[33], shape); }
void ShowMouseCursor() { CallDriver(0x01); }
void HideMouseCursor() { CallDriver(0x02); }

void PollMousePress() {
  MouseRegisters regs = CallDriver(0x05, 0);
  Input.MousePressed = regs.bx > 0;
  Input.MouseX = regs.cx;
  Input.MouseY = regs.dx;
}
