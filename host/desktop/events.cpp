// The keyboard as DOS saw it, presses, the window's close and the player
// going away and back, from SDL's events, as the replay lines of input events.
#include "host/desktop/events.h"
#include "host/desktop/play.h"
#include "host/desktop/video.h"
#include "host/record/recorder.h"
#include "host/record/watch.h"
#include "io/cp437.h"
#include "io/keycodes.h"
#include <cctype>
#include <string>

namespace {

void Push(uint8_t code) { QueueInput(KeyLine(code)); }
void PushExtended(uint8_t scanCode) { QueueInput(KeyLine(0, scanCode)); }

// The text event that SDL makes of a key that gives its own code (Alt+N
// would also type "n") is dropped: one key, one code.
// True when the next event is text, the text that the key just pressed typed.
bool NextIsText(SDL_Event& next) {
  return SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && next.type == SDL_TEXTINPUT;
}

void DropText() {
  SDL_Event next;
  if (NextIsText(next)) SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
}

// AltGr is SDL's Mode, or on X11 with many layouts the right Alt: then its
// key types a character other than the key's own (AltGr+Q typing '@').
bool IsAltGr(const SDL_Keysym& key) {
  if (key.mod & KMOD_MODE) return true;
  SDL_Event next;
  if ((key.mod & KMOD_ALT) != KMOD_RALT || !NextIsText(next)) return false;
  const char* text = next.text.text;
  return !(text[0] != 0 && text[1] == 0 && std::tolower(static_cast<unsigned char>(text[0])) == key.sym);
}

// The PC scan code of a key without a character, or 0. The keypad's keys
// are cursor keys while Num Lock is off.
uint8_t ExtendedCode(const SDL_Keysym& key) {
  const SDL_Scancode s = key.scancode;
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F10) return static_cast<uint8_t>(0x3B + (s - SDL_SCANCODE_F1));
  switch (s) {
    case SDL_SCANCODE_F11: return 0x85;
    case SDL_SCANCODE_F12: return 0x86;
    case SDL_SCANCODE_HOME: return 0x47;
    case SDL_SCANCODE_UP: return 0x48;
    case SDL_SCANCODE_PAGEUP: return 0x49;
    case SDL_SCANCODE_LEFT: return 0x4B;
    case SDL_SCANCODE_RIGHT: return 0x4D;
    case SDL_SCANCODE_END: return 0x4F;
    case SDL_SCANCODE_DOWN: return 0x50;
    case SDL_SCANCODE_PAGEDOWN: return 0x51;
    case SDL_SCANCODE_INSERT: return 0x52;
    case SDL_SCANCODE_DELETE: return 0x53;
    default: break;
  }
  if (key.mod & KMOD_NUM) return 0;
  switch (s) {
    case SDL_SCANCODE_KP_7: return 0x47;
    case SDL_SCANCODE_KP_8: return 0x48;
    case SDL_SCANCODE_KP_9: return 0x49;
    case SDL_SCANCODE_KP_4: return 0x4B;
    case SDL_SCANCODE_KP_6: return 0x4D;
    case SDL_SCANCODE_KP_1: return 0x4F;
    case SDL_SCANCODE_KP_2: return 0x50;
    case SDL_SCANCODE_KP_3: return 0x51;
    case SDL_SCANCODE_KP_0: return 0x52;
    case SDL_SCANCODE_KP_PERIOD: return 0x53;
    default: return 0;
  }
}

// The control code of Enter, Esc, Backspace and Tab, or 0.
uint8_t ControlCode(SDL_Scancode s) {
  switch (s) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return 0x0D;
    case SDL_SCANCODE_ESCAPE: return 0x1B;
    case SDL_SCANCODE_BACKSPACE: return 0x08;
    case SDL_SCANCODE_TAB: return 0x09;
    default: return 0;
  }
}

// Keys that type a character arrive as text events; a key-down gives a code
// only for the keys without one and for Alt+letter and Ctrl+letter. AltGr is
// no Alt: it types characters.
void KeyDown(const SDL_Keysym& key) {
  const bool alt = (key.mod & KMOD_ALT) && !IsAltGr(key);
  const bool ctrl = key.mod & KMOD_CTRL;
  const uint8_t control = ControlCode(key.scancode);
  if (alt && control == 0x0D) {
    ToggleFullScreen();
  } else if (control) {
    Push(control);
  } else if (uint8_t extended = ExtendedCode(key)) {
    PushExtended(extended);
  } else if (alt != ctrl) {
    // Alt or Ctrl with another key types nothing.
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) {
      const int letter = key.sym - SDLK_a;
      if (alt)
        PushExtended(LetterScanCodes[letter]);
      else
        Push(static_cast<uint8_t>(letter + 1));
    }
  } else {
    return;
  }
  DropText();
}

}  // namespace

// Watching, keys steer the watch, the window's close ends it, and nothing
// else is input (QueueInput drops it).
void HandleEvent(const SDL_Event& event) {
  const bool closed = event.type == SDL_QUIT ||
                      (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
  if (closed) {
    if (Watching()) WatchClosed();
    QueueInput("close");
    return;
  }
  switch (event.type) {
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        WindowResized();
        RepaintWindow();
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        RepaintWindow();
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                 event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        QueueInput("away");
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                 event.window.event == SDL_WINDOWEVENT_RESTORED) {
        QueueInput("back");
      }
      break;
    case SDL_TEXTINPUT:
      for (char c : Cp437Typed(event.text.text)) Push(static_cast<uint8_t>(c));
      break;
    case SDL_KEYDOWN:
      if (Watching())
        WatchKey(event.key.keysym);
      else
        KeyDown(event.key.keysym);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) {
        uint16_t x = 0, y = 0;
        ScreenPoint(event.button.x, event.button.y, x, y);
        QueueInput("click " + std::to_string(x) + " " + std::to_string(y));
      }
      break;
    default: break;
  }
}
