// A game from the first deal to the hand-over to the records, with the
// game-over message.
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

// The game-over message.
void ShowGameOver();
