// A game from the first deal to the hand-over to the records, with the
// commands of a turn, the pause and the game-over message.
#pragma once
#include <cstdint>

// What the last command did to the turn.
enum class TurnOutcome { None, TileDone, Paused, LeaveGame };

struct GameFlowState {
  TurnOutcome Outcome = TurnOutcome::None;
  int16_t Turn = 0;  // 1..DealSize
};
extern GameFlowState Flow;

// Plays a game; returns with the title screen and the main menu drawn and
// LastKey 1 after a complete deal or a name entry, else F10's code.
void PlayGame();

// One command of a turn: a click with a mouse, a key without one (and with
// keys-with-mouse), or a pause when the player went away.
void TurnCommand();

// The board cell under pixel (x, y) of the board's rectangle; the column or
// row lies one beyond the board on its inner right or bottom edge.
void CellUnderPoint(int x, int y, int& column, int& row);

// Hides the board until a click or key, keeping the pause out of the
// thinking time.
void PauseGame();
void ShowGameOver();
