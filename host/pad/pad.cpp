// The pad's buttons and stick as keys and clicks (see pad.h).
#include "host/pad/pad.h"
#include "io/keycodes.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <limits>

namespace {

// What the game waits for, as the pad acts on it.
enum class Form { Mouse, Keys, Text };

// The letters a text entry steps through; each entry starts at the first.
constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -.";
constexpr int LetterCount = sizeof Letters - 1;

// Where no target is named the pointer moves by this many pixels a step.
constexpr int FreeStep = 8;

// A stick past this is pushed; back within the other it is let go.
constexpr double PushedAt = 0.5, ReleasedAt = 0.3;

// A direction held steps again after this long (ms), then this often.
constexpr double RepeatAfter = 400, RepeatEvery = 120;

struct PadState {
  int width = 640, height = 480;
  int x = 320, y = 240;  // the pointer
  bool entry = false;
  // The targets told, and those of the last wait that had any, with its form.
  std::vector<HostTarget> told, targets;
  Form form = Form::Mouse;
  // The text entry: the text as the game holds it with the pad's own keys
  // applied, the letter chosen, and whether it stands typed at the text's
  // end, not yet kept, at which length.
  std::string text;
  int letter = 0;
  bool pending = false;
  size_t pendingLength = 0;
  int stickX = 0, stickY = 0;  // the stick's push: -1, 0, 1 on each axis
  int padX = 0, padY = 0;      // the D-pad's direction held, the same way
  double nextStep = -1;        // when a direction held steps again (ms), or -1
  // Presses while the game is busy, held for its next wait.
  struct Held {
    bool stick;
    PadButton button;
    double x, y;
  };
  bool busy = true;  // till the game's first wait
  std::deque<Held> held;
} P;

PadEvent Key(uint8_t first, uint8_t second = 0) { return PadEvent{false, first, second, 0, 0}; }
// A key by its name in the DOS key table, or the character typed.
PadEvent Key(const char* name) {
  if (name[1] == 0) return Key(static_cast<uint8_t>(name[0]));
  const DosKey* key = FindDosKey(name);
  return key->extended ? Key(0, key->code) : Key(key->code);
}

bool Inside(const HostTarget& t, int x, int y) { return t.left <= x && x <= t.right && t.top <= y && y <= t.bottom; }

// The pointer steps by dx, dy (one of them 0): to the nearest target's
// middle that lies that way, distances across the way counted double;
// those within 45 degrees of the way come first.
void Step(int dx, int dy) {
  const bool named = std::any_of(P.targets.begin(), P.targets.end(),
                                 [](const HostTarget& t) { return t.kind != HostTargetKind::Anywhere; });
  if (!named) {
    P.x = std::clamp(P.x + dx * FreeStep, 0, P.width - 1);
    P.y = std::clamp(P.y + dy * FreeStep, 0, P.height - 1);
    return;
  }
  const HostTarget* best = nullptr;
  bool bestInCone = false;
  long bestCost = std::numeric_limits<long>::max();
  for (const HostTarget& t : P.targets) {
    if (t.kind == HostTargetKind::Anywhere || Inside(t, P.x, P.y)) continue;
    const long cx = (t.left + t.right) / 2 - P.x, cy = (t.top + t.bottom) / 2 - P.y;
    const long along = cx * dx + cy * dy, across = std::labs(cx * dy) + std::labs(cy * dx);
    if (along <= 0) continue;
    const bool inCone = across <= along;
    const long cost = along + 2 * across;
    if ((inCone && !bestInCone) || (inCone == bestInCone && cost < bestCost)) {
      bestCost = cost;
      bestInCone = inCone;
      best = &t;
    }
  }
  if (!best) return;
  P.x = (best->left + best->right) / 2;
  P.y = (best->top + best->bottom) / 2;
}

std::vector<PadEvent> Click() { return {PadEvent{true, 0, 0, P.x, P.y}}; }

// The chosen letter stands typed at the end of the text, not yet kept.
bool LetterShown() {
  return P.pending && P.text.size() == P.pendingLength && P.text.back() == Letters[P.letter];
}

std::vector<PadEvent> Typed(std::vector<PadEvent> events) {
  for (const PadEvent& e : events)
    if (e.first == KeyBackspace) {
      if (!P.text.empty()) P.text.pop_back();
    } else if (e.first >= 0x20) {
      P.text += static_cast<char>(e.first);
    }
  return events;
}

// The letter chosen is typed; with one shown, the next or previous letter
// in its place.
std::vector<PadEvent> ChooseLetter(int by) {
  std::vector<PadEvent> events;
  if (LetterShown()) {
    events.push_back(Key("Backspace"));
    P.letter = (P.letter + by + LetterCount) % LetterCount;
  }
  events.push_back(Key(static_cast<uint8_t>(Letters[P.letter])));
  events = Typed(std::move(events));
  P.pending = true;
  P.pendingLength = P.text.size();
  return events;
}

std::vector<PadEvent> TextPress(PadButton button) {
  switch (button) {
    case PadUp: return ChooseLetter(1);
    case PadDown: return ChooseLetter(-1);
    case PadA:
    case PadRight:
      if (LetterShown()) {
        P.pending = false;
        return {};
      }
      return Typed({Key(static_cast<uint8_t>(Letters[P.letter]))});
    case PadLeft: P.pending = false; return Typed({Key("Backspace")});
    case PadB: P.pending = false; return {Key("Esc")};
    case PadStart: return {Key("Enter")};
    default: return {};
  }
}

// The commands of the buttons that stand for one, and their keys in the
// keyboard form.
struct PadCommand {
  PadButton button;
  HostCommand command;
  const char* key;  // a DOS key's name, or the character typed
};
constexpr PadCommand Commands[] = {
    {PadX, HostCommand::Mirror, "M"},         {PadY, HostCommand::Pass, "P"},
    {PadLeftShoulder, HostCommand::TurnLeft, "Left"}, {PadRightShoulder, HostCommand::TurnRight, "Right"},
    {PadStart, HostCommand::Pause, "F9"},     {PadBack, HostCommand::Menu, "F10"},
    {PadB, HostCommand::None, "Esc"},         {PadA, HostCommand::None, "Enter"},
};

// The mouse form's click on the panel's button of the command (none when
// the wait offers none).
std::vector<PadEvent> ClickOn(HostCommand command) {
  for (const HostTarget& t : P.targets)
    if (command != HostCommand::None && t.command == command)
      return {PadEvent{true, 0, 0, (t.left + t.right) / 2, (t.top + t.bottom) / 2}};
  return {};
}

std::vector<PadEvent> Direction(int dx, int dy) {
  if (P.form == Form::Text) return TextPress(dy < 0 ? PadUp : dy > 0 ? PadDown : dx < 0 ? PadLeft : PadRight);
  if (P.form == Form::Keys) return {Key(dy < 0 ? "Up" : dy > 0 ? "Down" : dx < 0 ? "Left" : "Right")};
  Step(dx, dy);
  return {};
}

// The D-pad's direction of a button, if it is one of it.
bool DirectionOf(PadButton button, int& dx, int& dy) {
  dx = button == PadLeft ? -1 : button == PadRight ? 1 : 0;
  dy = button == PadUp ? -1 : button == PadDown ? 1 : 0;
  return dx != 0 || dy != 0;
}

std::vector<PadEvent> Press(PadButton button) {
  if (int dx = 0, dy = 0; DirectionOf(button, dx, dy)) return Direction(dx, dy);
  if (P.form == Form::Text) return TextPress(button);
  if (button == PadA && P.form == Form::Mouse) return Click();
  for (const PadCommand& c : Commands) {
    if (c.button != button) continue;
    if (P.form == Form::Keys) return {Key(c.key)};
    // The mouse form: the command's button; else, where its keys act too
    // (keys-with-mouse), the key, as B's Esc leaving the options.
    std::vector<PadEvent> click = ClickOn(c.command);
    if (click.empty() && HostPlayerPreferences().keysWithMouse) return {Key(c.key)};
    return click;
  }
  return {};
}

std::vector<PadEvent> Stick(double x, double y) {
  // Each axis is pushed past PushedAt and let go within ReleasedAt.
  auto push = [](double v, int was) {
    if (std::fabs(v) >= PushedAt) return v < 0 ? -1 : 1;
    return std::fabs(v) <= ReleasedAt ? 0 : was;
  };
  const int px = push(x, P.stickX), py = push(y, P.stickY);
  if (px != P.stickX || py != P.stickY) P.nextStep = -1;
  std::vector<PadEvent> events;
  if (px != 0 && px != P.stickX) events = Direction(px, 0);
  if (py != 0 && py != P.stickY)
    for (const PadEvent& e : Direction(0, py)) events.push_back(e);
  P.stickX = px;
  P.stickY = py;
  return events;
}

// A press acts now, or is held while the game is busy.
std::vector<PadEvent> Act(const PadState::Held& press) {
  if (P.busy) {
    P.held.push_back(press);
    return {};
  }
  std::vector<PadEvent> events = press.stick ? Stick(press.x, press.y) : Press(press.button);
  P.busy = !events.empty();
  return events;
}

}  // namespace

void PadScreen(int width, int height) {
  P.width = width;
  P.height = height;
  P.x = width / 2;
  P.y = height / 2;
}

void PadTargets(const std::vector<HostTarget>& targets) { P.told = targets; }

void PadTextEntry(bool waiting, const std::string& cp437Text) {
  if (waiting && !P.entry) {
    P.letter = 0;
    P.pending = false;
  }
  P.entry = waiting;
  P.text = cp437Text;
}

// A D-pad's direction is held from its press to its release, acted on now
// or not.
std::vector<PadEvent> PadPress(PadButton button) {
  if (int dx = 0, dy = 0; DirectionOf(button, dx, dy)) {
    P.padX = dx;
    P.padY = dy;
    P.nextStep = -1;
  }
  return Act({false, button, 0, 0});
}

void PadRelease(PadButton button) {
  if (int dx = 0, dy = 0; DirectionOf(button, dx, dy) && dx == P.padX && dy == P.padY) P.padX = P.padY = 0;
}

std::vector<PadEvent> PadTime(double ms) {
  // The D-pad's direction held, else the stick's (its steps one axis at a
  // time, as a push makes them).
  const int dx = P.padX || P.padY ? P.padX : P.stickX, dy = P.padX || P.padY ? P.padY : P.stickY;
  if (dx == 0 && dy == 0) {
    P.nextStep = -1;
    return {};
  }
  if (P.nextStep < 0) P.nextStep = ms + RepeatAfter;
  // While the game is busy with a step's events the repeat waits.
  if (ms < P.nextStep || P.busy) return {};
  P.nextStep = ms + RepeatEvery;
  std::vector<PadEvent> events = Direction(dx, dx != 0 ? 0 : dy);
  if (dx != 0 && dy != 0)
    for (const PadEvent& e : Direction(0, dy)) events.push_back(e);
  P.busy = !events.empty();
  return events;
}
std::vector<PadEvent> PadStick(double x, double y) { return Act({true, PadA, x, y}); }

std::vector<PadEvent> PadWaiting() {
  P.form = P.entry ? Form::Text : P.told.empty() ? Form::Keys : Form::Mouse;
  if (!P.told.empty()) P.targets = P.told;
  P.busy = false;
  std::vector<PadEvent> events;
  while (!P.busy && !P.held.empty()) {
    const PadState::Held press = P.held.front();
    P.held.pop_front();
    events = Act(press);
  }
  return events;
}

void PadPointer(int& x, int& y) {
  x = P.x;
  y = P.y;
}

void PadPointerAt(int x, int y) {
  P.x = std::clamp(x, 0, P.width - 1);
  P.y = std::clamp(y, 0, P.height - 1);
}
