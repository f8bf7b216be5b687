// The pad as the keys and clicks it stands for: the pointer steps between the
// wait's targets and A clicks there, the command buttons click the panel's
// buttons in the mouse form and are keys in the keyboard form, the stick
// steps once per push, and a name is chosen letter by letter.
#include "host/pad/pad.h"
#include "host/machine/machine.h"
#include <gtest/gtest.h>

namespace {

// A 3 x 2 board of 20 x 20 cells, a Pass button right of it, and a click
// anywhere.
std::vector<HostTarget> Board() {
  std::vector<HostTarget> targets;
  for (int row = 0; row < 2; row++)
    for (int column = 0; column < 3; column++)
      targets.push_back({HostTargetKind::Cell, 100 + 20 * column, 100 + 20 * row, 119 + 20 * column, 119 + 20 * row});
  targets.push_back({HostTargetKind::Button, 300, 110, 340, 130, HostCommand::Pass});
  targets.push_back({HostTargetKind::Anywhere, 0, 0, 639, 479});
  return targets;
}

// The game's wait: the pad's pointer in the middle of the screen.
void Wait(const std::vector<HostTarget>& targets) {
  PadScreen(640, 480);
  PadTextEntry(false, "");
  PadTargets(targets);
  PadWaiting();
}

// A press, and the stick, in a wait of their own, as when the game acted
// on what came before.
std::vector<PadEvent> Press(PadButton button) {
  PadWaiting();
  return PadPress(button);
}

std::vector<PadEvent> Stick(double x, double y) {
  PadWaiting();
  return PadStick(x, y);
}

std::string Pointer() {
  int x = 0, y = 0;
  PadPointer(x, y);
  return std::to_string(x) + " " + std::to_string(y);
}

std::string Name(const PadEvent& e) {
  if (e.click) return "click " + std::to_string(e.x) + " " + std::to_string(e.y);
  if (e.first == 0) return "ext " + std::to_string(e.second);
  if (e.first == '\r') return "Enter";
  if (e.first == 0x1B) return "Esc";
  return std::string(1, static_cast<char>(e.first));
}

std::string Events(const std::vector<PadEvent>& events) {
  std::string text;
  for (const PadEvent& e : events) text += (text.empty() ? "" : ", ") + Name(e);
  return text;
}

}  // namespace

TEST(Pad, ThePointerStepsFromTargetToTargetAndAClicksThere) {
  Wait(Board());
  struct Step { PadButton button; const char* pointer; };
  // Up from the middle: the button straight above is nearer than the
  // cells off to the side; then along the board's cells.
  for (const Step& s : {Step{PadUp, "320 120"}, Step{PadLeft, "149 129"}, Step{PadLeft, "129 129"},
                        Step{PadUp, "129 109"}, Step{PadUp, "129 109"}, Step{PadLeft, "109 109"},
                        Step{PadRight, "129 109"}}) {
    EXPECT_TRUE(PadPress(s.button).empty());
    EXPECT_EQ(Pointer(), s.pointer);
  }
  EXPECT_EQ(Events(PadPress(PadA)), "click 129 109");
  // The command buttons click the panel's button where the wait has one.
  EXPECT_EQ(Events(Press(PadStart)), "");
  EXPECT_EQ(Events(Press(PadB)), "");
  EXPECT_EQ(Events(Press(PadY)), "click 320 120");
  // Pressed while the game is busy with the click, Down and A wait for the
  // next wait, which takes a click anywhere: the pointer moves freely.
  EXPECT_TRUE(PadPress(PadDown).empty());
  EXPECT_TRUE(PadPress(PadA).empty());
  EXPECT_EQ(Pointer(), "129 109") << "a command's click leaves the pointer where it was";
  PadTargets({{HostTargetKind::Anywhere, 0, 0, 639, 479}});
  EXPECT_EQ(Events(PadWaiting()), "click 129 117");
}

// Left from the button, the cell far off that way is taken before the near
// button that lies more across the way than along it.
TEST(Pad, AStepPrefersTargetsAlongItsWay) {
  Wait({{HostTargetKind::Cell, 0, 100, 19, 119}, {HostTargetKind::Button, 296, 150, 340, 170}});
  PadPointerAt(320, 120);
  Press(PadLeft);
  EXPECT_EQ(Pointer(), "9 109");
}

// With keys-with-mouse the mouse form takes keys: a command with no button
// in the wait is its key; one with a button is still its click.
TEST(Pad, WithKeysWithMouseAButtonWithNoClickIsItsKey) {
  Machine.preferences.keysWithMouse = true;
  Wait(Board());
  EXPECT_EQ(Events(Press(PadB)), "Esc");
  EXPECT_EQ(Events(Press(PadStart)), "ext 67");
  EXPECT_EQ(Events(Press(PadY)), "click 320 120");
  Machine.preferences.keysWithMouse = false;
  EXPECT_EQ(Events(Press(PadB)), "");
}

TEST(Pad, InTheKeyboardFormTheButtonsAreTheKeys) {
  Wait({});
  EXPECT_EQ(Events(Press(PadX)), "M");
  EXPECT_EQ(Events(Press(PadY)), "P");
  EXPECT_EQ(Events(Press(PadLeftShoulder)), "ext 75");
  EXPECT_EQ(Events(Press(PadRightShoulder)), "ext 77");
  EXPECT_EQ(Events(Press(PadStart)), "ext 67");
  EXPECT_EQ(Events(Press(PadBack)), "ext 68");
  EXPECT_EQ(Events(Press(PadB)), "Esc");
  EXPECT_EQ(Events(Press(PadA)), "Enter");
  EXPECT_EQ(Events(Press(PadUp)), "ext 72");
  // The stick steps once per push, held or not quite let go.
  EXPECT_EQ(Events(Stick(0.8, 0)), "ext 77");
  EXPECT_EQ(Events(Stick(1, 0.1)), "");
  EXPECT_EQ(Events(Stick(0.4, 0)), "");
  EXPECT_EQ(Events(Stick(0, 0)), "");
  EXPECT_EQ(Events(Stick(0.6, -0.7)), "ext 77, ext 72");
  EXPECT_EQ(Events(Stick(0, 0)), "");
}

// The name entry as the game runs it: printable keys typed up to the
// field's length, Backspace, Esc empties it; told to the pad at each key.
TEST(Pad, ANameIsChosenLetterByLetter) {
  struct Case { std::vector<PadButton> presses; const char* name; };
  for (const Case& c : {Case{{PadUp, PadUp, PadUp, PadA, PadDown, PadDown, PadStart}, "CB"},
                        Case{{PadDown, PadDown, PadRight, PadA, PadUp, PadLeft, PadStart}, ".."},
                        Case{{PadA, PadA, PadA, PadA, PadUp, PadUp, PadStart}, "AAA"},
                        Case{{PadUp, PadB, PadUp, PadUp, PadStart}, "B"}}) {
    Wait({});
    std::string field;
    PadTextEntry(true, field);
    bool ended = false;
    for (PadButton b : c.presses)
      for (const PadEvent& e : Press(b)) {
        if (e.first == '\r') ended = true;
        else if (e.first == 8 && !field.empty()) field.pop_back();
        else if (e.first == 0x1B) field.clear();
        else if (e.first >= 0x20 && field.size() < 3) field += static_cast<char>(e.first);
        PadTextEntry(true, field);
      }
    EXPECT_TRUE(ended);
    EXPECT_EQ(field, c.name);
  }
}

// A direction held steps again after 400 ms, then every 120 ms, while the
// game is not busy with the step before; let go, it stops.
TEST(Pad, ADirectionHeldRepeats) {
  Wait({});
  EXPECT_EQ(Events(Press(PadDown)), "ext 80");
  EXPECT_EQ(Events(PadTime(1000)), "") << "the time the hold is first told";
  EXPECT_EQ(Events(PadTime(1399)), "");
  EXPECT_EQ(Events(PadTime(1400)), "") << "busy with the press";
  PadWaiting();
  EXPECT_EQ(Events(PadTime(1401)), "ext 80");
  PadWaiting();
  EXPECT_EQ(Events(PadTime(1500)), "");
  EXPECT_EQ(Events(PadTime(1521)), "ext 80");
  PadRelease(PadDown);
  PadWaiting();
  EXPECT_EQ(Events(PadTime(2000)), "");
  // The stick, held, repeats too; a press held while the game is busy and
  // let go before it acts does not.
  EXPECT_EQ(Events(Stick(0, -0.9)), "ext 72");
  EXPECT_EQ(Events(PadTime(3000)), "");
  PadWaiting();
  EXPECT_EQ(Events(PadTime(3400)), "ext 72");
  PadStick(0, 0);
  PadPress(PadLeft);
  PadRelease(PadLeft);
  EXPECT_EQ(Events(PadWaiting()), "ext 75");
  EXPECT_EQ(Events(PadTime(4000)), "");
  PadWaiting();
  EXPECT_EQ(Events(PadTime(5000)), "");
}
