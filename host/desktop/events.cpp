// The keyboard as DOS saw it, presses, the window's close, the player going
// away and back, and the request to take back (Backspace while the game
// offers it), from SDL's events, as the replay lines of input events.
#include "host/desktop/events.h"
#include "host/desktop/gamepad.h"
#include "host/desktop/play.h"
#include "host/desktop/video.h"
#include "host/record/recorder.h"
#include "host/record/watch.h"
#include "io/cp437.h"
#include "io/keycodes.h"
#include <cctype>
#include <string>

namespace {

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

// The keys of the DOS key table that SDL's keys are, by position; the
// keypad's keys are cursor keys while Num Lock is off.
struct SdlKey {
  SDL_Scancode scancode;
  const char* name;
};
constexpr SdlKey NamedKeys[] = {
    {SDL_SCANCODE_RETURN, "Enter"}, {SDL_SCANCODE_KP_ENTER, "Enter"}, {SDL_SCANCODE_ESCAPE, "Esc"},
    {SDL_SCANCODE_BACKSPACE, "Backspace"}, {SDL_SCANCODE_TAB, "Tab"}, {SDL_SCANCODE_F1, "F1"},
    {SDL_SCANCODE_F2, "F2"}, {SDL_SCANCODE_F3, "F3"}, {SDL_SCANCODE_F4, "F4"}, {SDL_SCANCODE_F5, "F5"},
    {SDL_SCANCODE_F6, "F6"}, {SDL_SCANCODE_F7, "F7"}, {SDL_SCANCODE_F8, "F8"}, {SDL_SCANCODE_F9, "F9"},
    {SDL_SCANCODE_F10, "F10"}, {SDL_SCANCODE_F11, "F11"}, {SDL_SCANCODE_F12, "F12"},
    {SDL_SCANCODE_HOME, "Home"}, {SDL_SCANCODE_UP, "Up"}, {SDL_SCANCODE_PAGEUP, "PgUp"},
    {SDL_SCANCODE_LEFT, "Left"}, {SDL_SCANCODE_RIGHT, "Right"}, {SDL_SCANCODE_END, "End"},
    {SDL_SCANCODE_DOWN, "Down"}, {SDL_SCANCODE_PAGEDOWN, "PgDn"}, {SDL_SCANCODE_INSERT, "Ins"},
    {SDL_SCANCODE_DELETE, "Del"},
};
constexpr SdlKey KeypadKeys[] = {
    {SDL_SCANCODE_KP_7, "Home"}, {SDL_SCANCODE_KP_8, "Up"},    {SDL_SCANCODE_KP_9, "PgUp"},
    {SDL_SCANCODE_KP_4, "Left"}, {SDL_SCANCODE_KP_6, "Right"}, {SDL_SCANCODE_KP_1, "End"},
    {SDL_SCANCODE_KP_2, "Down"}, {SDL_SCANCODE_KP_3, "PgDn"},  {SDL_SCANCODE_KP_0, "Ins"},
    {SDL_SCANCODE_KP_PERIOD, "Del"},
};

template <size_t N>
constexpr bool AllInTable(const SdlKey (&keys)[N]) {
  for (const SdlKey& k : keys)
    if (!FindDosKey(k.name)) return false;
  return true;
}
static_assert(AllInTable(NamedKeys) && AllInTable(KeypadKeys), "every key named is in the DOS key table");

// The table's key that an SDL key is, or nullptr.
const DosKey* NamedKey(const SDL_Keysym& key) {
  for (const SdlKey& k : NamedKeys)
    if (k.scancode == key.scancode) return FindDosKey(k.name);
  if (key.mod & KMOD_NUM) return nullptr;
  for (const SdlKey& k : KeypadKeys)
    if (k.scancode == key.scancode) return FindDosKey(k.name);
  return nullptr;
}

void Push(const DosKey& key) { QueueInput(key.extended ? KeyLine(0, key.code) : KeyLine(key.code)); }

// While the game offers to take back its last action, Backspace does: an
// undo line, which the mouse form takes as well as the keyboard form.
bool undoOffered = false;

// Keys that type a character arrive as text events; a key-down gives a code
// only for the keys without one and for Alt+letter and Ctrl+letter. AltGr is
// no Alt: it types characters.
void KeyDown(const SDL_Keysym& key) {
  const bool alt = (key.mod & KMOD_ALT) && !IsAltGr(key);
  const bool ctrl = key.mod & KMOD_CTRL;
  const DosKey* named = NamedKey(key);
  if (alt && named && named->name == "Enter") {
    ToggleFullScreen();
  } else if (named && undoOffered && named->name == "Backspace") {
    QueueInput("undo");
  } else if (named) {
    Push(*named);
  } else if (alt != ctrl) {
    // Alt or Ctrl with another key types nothing.
    if (key.sym >= SDLK_a && key.sym <= SDLK_z)
      Push(*FindDosKey(std::string(alt ? "Alt+" : "Ctrl+") + static_cast<char>('A' + (key.sym - SDLK_a))));
  } else {
    return;
  }
  DropText();
}

}  // namespace

void HostOfferUndo(bool offered) { undoOffered = offered; }

// Watching, keys steer the watch, the window's close ends it, and nothing
// else is input (QueueInput drops it). A pad's events are its buttons'.
void HandleEvent(const SDL_Event& event) {
  const bool closed = event.type == SDL_QUIT ||
                      (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
  if (closed) {
    if (Watching()) WatchClosed();
    QueueInput("close");
    return;
  }
  if (HandlePadEvent(event)) return;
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
      for (char c : Cp437Typed(event.text.text)) QueueInput(KeyLine(static_cast<uint8_t>(c)));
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
