// SDL's game controllers as the pad of host/pad/pad.h: their buttons and
// left stick become the keys and clicks they stand for, queued as the
// window's input is, and the mouse pointer goes where the pad's pointer is.
#include "host/desktop/gamepad.h"
#include "host/desktop/play.h"
#include "host/desktop/video.h"
#include "host/pad/pad.h"
#include "host/record/recorder.h"
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct SdlButton {
  SDL_GameControllerButton sdl;
  PadButton pad;
  const char* name;  // as the test pad's lines name it
};
constexpr SdlButton Buttons[] = {
    {SDL_CONTROLLER_BUTTON_A, PadA, "A"},
    {SDL_CONTROLLER_BUTTON_B, PadB, "B"},
    {SDL_CONTROLLER_BUTTON_X, PadX, "X"},
    {SDL_CONTROLLER_BUTTON_Y, PadY, "Y"},
    {SDL_CONTROLLER_BUTTON_BACK, PadBack, "Back"},
    {SDL_CONTROLLER_BUTTON_START, PadStart, "Start"},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadLeftShoulder, "LeftShoulder"},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadRightShoulder, "RightShoulder"},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadUp, "Up"},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadDown, "Down"},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadLeft, "Left"},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadRight, "Right"},
};

struct Pads {
  std::vector<SDL_GameController*> open;
  bool lookedFor = false;
  double stickX = 0, stickY = 0;
  int padX = -1, padY = -1;        // the pad's pointer as the mouse pointer showed it last
  int warpedX = -1, warpedY = -1;  // where the pad put the mouse pointer then (window units)
  // The test pad: the lines read from its pipe, taken one an update.
  std::mutex lock;
  std::deque<std::string> lines;
  SDL_Joystick* test = nullptr;
  int releasing = -1;  // the test pad's button pressed at the last update
} P;

double Axis(Sint16 value) { return value / 32767.0; }

void Queue(const std::vector<PadEvent>& events) {
  for (const PadEvent& e : events)
    QueueInput(e.click ? "click " + std::to_string(e.x) + " " + std::to_string(e.y) : KeyLine(e.first, e.second));
}

// The mouse pointer follows the pad's when that moved.
void ShowPointer() {
  int x = 0, y = 0, wx = 0, wy = 0;
  PadPointer(x, y);
  if (x == P.padX && y == P.padY) return;
  P.padX = x;
  P.padY = y;
  WindowPoint(x, y, wx, wy);
  P.warpedX = wx;
  P.warpedY = wy;
  if (GameWindow()) SDL_WarpMouseInWindow(GameWindow(), wx, wy);
}

// The player's mouse moved the pointer since the pad did (or the pad never
// did): the pad goes on from there.
void TakeMousePointer() {
  int wx = 0, wy = 0;
  SDL_GetMouseState(&wx, &wy);
  if (SDL_GetMouseFocus() != GameWindow() || (std::abs(wx - P.warpedX) <= 1 && std::abs(wy - P.warpedY) <= 1)) return;
  uint16_t x = 0, y = 0;
  ScreenPoint(wx, wy, x, y);
  PadPointerAt(x, y);
}

// The test pad's state at each of SDL's updates: a button pressed at one is
// released at the next; a line at a time.
void UpdateTestPad(void*) {
  if (P.releasing >= 0) {
    SDL_JoystickSetVirtualButton(P.test, P.releasing, 0);
    P.releasing = -1;
    return;
  }
  std::string line;
  {
    std::lock_guard<std::mutex> hold(P.lock);
    if (P.lines.empty()) return;
    line = P.lines.front();
    P.lines.pop_front();
  }
  std::istringstream words(line);
  std::string word;
  words >> word;
  if (double x = 0, y = 0; word == "stick" && words >> x >> y) {
    SDL_JoystickSetVirtualAxis(P.test, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x * 32767));
    SDL_JoystickSetVirtualAxis(P.test, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(y * 32767));
    return;
  }
  for (const SdlButton& b : Buttons)
    if (word == b.name) {
      SDL_JoystickSetVirtualButton(P.test, b.sdl, 1);
      P.releasing = b.sdl;
    }
}

// The test pad, attached and opened, its lines read from the pipe by a
// thread of their own.
void AttachTestPad(const char* file) {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "KORVALE test pad";
  desc.Update = UpdateTestPad;
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  P.test = index < 0 ? nullptr : SDL_JoystickOpen(index);
  if (!P.test) return;
  std::thread([path = std::string(file)] {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
      std::lock_guard<std::mutex> hold(P.lock);
      P.lines.push_back(line);
    }
  }).detach();
}

}  // namespace

void OpenPads() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
  P.lookedFor = true;
  PadPointer(P.padX, P.padY);  // where it starts: the mouse pointer stays where it is
  if (const char* file = std::getenv("KORVALE_TEST_PAD"); file && *file) AttachTestPad(file);
  // The pads plugged in come as events of their own, as later ones do.
}

void PadsWaiting() {
  Queue(PadWaiting());
  ShowPointer();
}

void PadsLooked() {
  Queue(PadTime(static_cast<double>(SDL_GetTicks64())));
  ShowPointer();
}

bool PadsLookedFor() { return P.lookedFor; }
bool PadsOpen() { return !P.open.empty(); }

bool HandlePadEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // Opened once however often it is told (SDL counts the opens).
      if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) {
        if (std::find(P.open.begin(), P.open.end(), pad) == P.open.end())
          P.open.push_back(pad);
        else
          SDL_GameControllerClose(pad);
      }
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      for (auto it = P.open.begin(); it != P.open.end(); ++it)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == event.cdevice.which) {
          SDL_GameControllerClose(*it);
          P.open.erase(it);
          break;
        }
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
      for (const SdlButton& b : Buttons)
        if (b.sdl == event.cbutton.button) {
          if (b.pad == PadA) TakeMousePointer();
          Queue(PadPress(b.pad));
          ShowPointer();
        }
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) P.stickX = Axis(event.caxis.value);
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) P.stickY = Axis(event.caxis.value);
      Queue(PadStick(P.stickX, P.stickY));
      ShowPointer();
      return true;
    case SDL_CONTROLLERBUTTONUP:
      for (const SdlButton& b : Buttons)
        if (b.sdl == event.cbutton.button) PadRelease(b.pad);
      return true;
    case SDL_CONTROLLERDEVICEREMAPPED: return true;
    default: return false;
  }
}
