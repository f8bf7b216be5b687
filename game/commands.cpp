// The commands of a turn: clicks on the board and the buttons, keys, the
// keyboard's cell entry, and the pause.
#include "game/commands.h"
#include "game/board.h"
#include "game/flow.h"
#include "game/scoring.h"
#include "game/tiles.h"
#include "game/undo.h"
#include "io/input.h"
#include "io/keycodes.h"
#include "io/platform.h"
#include "screen/gamescreen.h"
#include "screen/graph/graph.h"
#include "screen/graph/text.h"
#include "screen/layout.h"
#include "screen/palette.h"
#include "shell/messages.h"
#include <string>
#include <vector>

namespace {

void Pass() {
  KeepBeforeAction();
  PassTile();
  Flow.Outcome = TurnOutcome::TileDone;
}

void Place(int column, int row) {
  KeepBeforeAction();
  if (PlaceTile(column, row)) Flow.Outcome = TurnOutcome::TileDone;
}

// The click at (x, y) on the board; false when it lies beyond the last cell.
bool BoardClick(int x, int y) {
  const ScreenLayoutState& L = Layout;
  if (!(L.BoardLeft < x && x < L.BoardRight && L.BoardTop < y && y < L.BoardBottom)) return false;
  int column = 0, row = 0;
  CellUnderPoint(x, y, column, row);
  if (column > L.BoardColumns || row > L.BoardRows) return false;
  Place(column, row);
  return true;
}

// Draws the typed character into a field; with clear hints the cursor has
// the character's own colour, so the field is blanked first.
void EchoKey(int y, uint8_t key) {
  // A pause in the entry leaves other text settings behind it.
  SetTextJustify(CenterText, CenterText);
  if (Preferences.clearHints) {
    SetColor(10);
    OutTextXY(X(410), Y(y), "\xDB");
    SetColor(12);
  }
  OutTextXY(X(410), Y(y), std::string(1, static_cast<char>(key)));
}

// The letter has named a column; a row digit places the tile, Esc abandons.
// Going away meanwhile pauses, and the entry goes on after the pause; a
// request to take back abandons it and takes the last action back.
void EnterCell(uint8_t letter) {
  EchoKey(177, letter);
  SetColor(HintColour());
  OutTextXY(X(410), Y(197), "\xDB");
  SetColor(12);
  const int lastRow = '0' + Layout.BoardRows - 1;
  uint8_t key = 0;
  do {
    const InputEvent event = WaitCommand(key, false, true);
    if (event == InputEvent::Undo) {
      TakeBackAction();
      return;
    }
    if (event == InputEvent::Away) {
      PauseGame();
      key = 0;
      continue;
    }
    Input.LastKey = key;
  } while (key != KeyEsc && !(key >= '0' && key <= lastRow));
  if (key == KeyEsc) return;
  EchoKey(197, key);
  Place(letter - 64, key - 47);
}

// A click on the board or a button; false when it hit nothing.
bool ClickCommand() {
  if (BoardClick(Input.MouseX, Input.MouseY)) return true;
  switch (PressedBox(GameButtons, GameButtonCount)) {
    case ButtonPalette: NextPalette(); break;
    case ButtonPause: PauseGame(); break;
    case ButtonMenu: Flow.Outcome = TurnOutcome::LeaveGame; break;
    case ButtonTurnLeft: RotateLeft(); break;
    case ButtonTurnRight: RotateRight(); break;
    case ButtonPass: Pass(); break;
    case ButtonMirror: MirrorTile(); break;
    default: return false;
  }
  return true;
}

// The keyboard form's keys; the cell entry by letter only without a mouse;
// with undo, Backspace takes the last action back.
void KeyCommand(uint8_t key) {
  Input.LastKey = key;
  if (Input.KeyExtended) {
    switch (key) {
      case ScanLeft: RotateLeft(); break;
      case ScanRight: RotateRight(); break;
      case ScanF2: NextPalette(); break;
      case ScanF9: PauseGame(); break;
      case ScanF10: Flow.Outcome = TurnOutcome::LeaveGame; break;
      default: break;
    }
  } else if (key == 'M' || key == 'R') {
    MirrorTile();
  } else if (key == 'P') {
    Pass();
  } else if (key == KeyBackspace && Preferences.undo) {
    TakeBackAction();
  } else if (key >= 'A' && key < 'A' + Layout.BoardColumns && !Input.MousePresent) {
    EnterCell(key);
  }
}

}  // namespace

void CellUnderPoint(int x, int y, int& column, int& row) {
  column = (x - Layout.BoardLeft) / (Layout.CellWidth + 1) + 1;
  row = (y - Layout.BoardTop) / (Layout.CellHeight + 1) + 1;
}

std::vector<HostTarget> TurnTargets() {
  const ScreenLayoutState& L = Layout;
  const int w = L.CellWidth + 1, h = L.CellHeight + 1;
  std::vector<HostTarget> targets;
  for (int row = 1; row <= L.BoardRows; row++)
    for (int column = 1; column <= L.BoardColumns; column++)
      targets.push_back({HostTargetKind::Cell, L.BoardLeft + 2 + w * (column - 1), L.BoardTop + 2 + h * (row - 1),
                         L.BoardLeft + w * column - 1, L.BoardTop + h * row - 1});
  // The commands of GameButtons, in its order.
  constexpr HostCommand Commands[GameButtonCount] = {HostCommand::Palette,  HostCommand::Pause,
                                                     HostCommand::Menu,     HostCommand::TurnLeft,
                                                     HostCommand::TurnRight, HostCommand::Pass,
                                                     HostCommand::Mirror};
  std::vector<HostTarget> buttons = ButtonTargets(GameButtons, GameButtonCount);
  for (int b = 0; b < GameButtonCount; b++) buttons[b].command = Commands[b];
  targets.insert(targets.end(), buttons.begin(), buttons.end());
  return targets;
}

void TurnCommand() {
  for (;;) {
    uint8_t key = 0;
    OfferTargets(TurnTargets());
    switch (WaitCommand(key, false, true)) {
      case InputEvent::Away: PauseGame(); return;
      case InputEvent::Undo: TakeBackAction(); return;
      case InputEvent::Key: KeyCommand(key); return;
      case InputEvent::Click:
        if (ClickCommand()) return;
        break;  // nothing there: wait for the next click
    }
  }
}

void PauseGame() {
  const ScreenLayoutState& L = Layout;
  std::vector<uint8_t> board;
  GetImage(L.BoardLeft, L.BoardTop, L.BoardRight, L.BoardBottom, board);
  SetFillStyle(1, 10);
  Bar(L.BoardLeft + 2, L.BoardTop + 2, L.BoardRight - 2, L.BoardBottom - 2);
  Scoring.SavedThinkingSeconds += ElapsedSeconds();
  ShowMessageStrip(Text(MsgGamePaused), Text(Input.MousePresent ? MsgPressButton : MsgPressAnyKey));
  WaitClickOrKey();
  PutImage(L.BoardLeft, L.BoardTop, board, 0);
  ClearMessageStrip();
  DrawCommandBar();
  Scoring.ThinkingStart = GetClockTime();
  Flow.Outcome = TurnOutcome::Paused;
}
