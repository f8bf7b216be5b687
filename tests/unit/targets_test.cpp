// The click targets that the waits tell the host agree with the presses'
// own tests: every pixel of a target acts on it, none just outside does.
#include "game/commands.h"
#include "io/input.h"
#include "screen/gamescreen.h"
#include "screen/menuscreen.h"
#include "settings/settings.h"
#include "test_display.h"
#include <gtest/gtest.h>

namespace {

int ButtonAt(const DesignBox* boxes, int count, int x, int y) {
  Input.MouseX = static_cast<uint16_t>(x);
  Input.MouseY = static_cast<uint16_t>(y);
  return PressedBox(boxes, count);
}

void ExpectButtonsMatch(const DesignBox* boxes, int count) {
  const std::vector<HostTarget> targets = ButtonTargets(boxes, count);
  ASSERT_EQ(static_cast<int>(targets.size()), count);
  for (int i = 0; i < count; i++) {
    const HostTarget& t = targets[i];
    EXPECT_EQ(t.kind, HostTargetKind::Button);
    for (int x : {t.left, (t.left + t.right) / 2, t.right})
      for (int y : {t.top, (t.top + t.bottom) / 2, t.bottom}) EXPECT_EQ(ButtonAt(boxes, count, x, y), i) << i;
    EXPECT_NE(ButtonAt(boxes, count, t.left - 1, t.top), i) << i;
    EXPECT_NE(ButtonAt(boxes, count, t.right + 1, t.bottom), i) << i;
    EXPECT_NE(ButtonAt(boxes, count, t.left, t.top - 1), i) << i;
    EXPECT_NE(ButtonAt(boxes, count, t.right, t.bottom + 1), i) << i;
  }
}

}  // namespace

TEST(Targets, ButtonsAreTheirBoxesInsides) {
  for (const char* display : {"vga", "ega"}) {
    StartTestDisplay(display);
    ExpectButtonsMatch(MainMenuButtons, 7);
    ExpectButtonsMatch(HelpButtons, 3);
    ExpectButtonsMatch(GameButtons, GameButtonCount);
  }
}

TEST(Targets, ATurnOffersEveryCellThenTheButtons) {
  for (const char* display : {"vga", "ega"})
    for (int size = 1; size <= 3; size++) {
      Settings.BoardSize = static_cast<int16_t>(size);
      StartTestDisplay(display);
      const ScreenLayoutState& L = Layout;
      const std::vector<HostTarget> targets = TurnTargets();
      const size_t cells = static_cast<size_t>(L.BoardColumns * L.BoardRows);
      ASSERT_EQ(targets.size(), cells + GameButtonCount) << display << size;
      for (size_t i = 0; i < cells; i++) {
        const HostTarget& t = targets[i];
        ASSERT_EQ(t.kind, HostTargetKind::Cell);
        const int n = static_cast<int>(i), wantColumn = n % L.BoardColumns + 1, wantRow = n / L.BoardColumns + 1;
        for (int x : {t.left, t.right})
          for (int y : {t.top, t.bottom}) {
            EXPECT_TRUE(L.BoardLeft < x && x < L.BoardRight && L.BoardTop < y && y < L.BoardBottom);
            int column = 0, row = 0;
            CellUnderPoint(x, y, column, row);
            EXPECT_EQ(column, wantColumn) << display << size << " cell " << i;
            EXPECT_EQ(row, wantRow) << display << size << " cell " << i;
          }
      }
      const std::vector<HostTarget> buttons = ButtonTargets(GameButtons, GameButtonCount);
      for (int b = 0; b < GameButtonCount; b++) {
        EXPECT_EQ(targets[cells + b].left, buttons[b].left);
        EXPECT_EQ(targets[cells + b].bottom, buttons[b].bottom);
      }
      EXPECT_EQ(targets[cells + ButtonTurnLeft].command, HostCommand::TurnLeft);
      EXPECT_EQ(targets[cells + ButtonTurnRight].command, HostCommand::TurnRight);
      EXPECT_EQ(targets[cells + ButtonMirror].command, HostCommand::Mirror);
      EXPECT_EQ(targets[cells + ButtonPass].command, HostCommand::Pass);
      EXPECT_EQ(targets[cells + ButtonPause].command, HostCommand::Pause);
      EXPECT_EQ(targets[cells + ButtonPalette].command, HostCommand::Palette);
      EXPECT_EQ(targets[cells + ButtonMenu].command, HostCommand::Menu);
    }
  Settings = SettingsState();
}
