// The commands of a turn and the pause.
#pragma once
#include "host/host.h"
#include <vector>

// One command of a turn: a click with a mouse, a key without one (and with
// keys-with-mouse), a pause when the player went away, or the last action
// taken back at the player's request.
void TurnCommand();

// The board cell under pixel (x, y) of the board's rectangle; the column or
// row lies one beyond the board on its inner right or bottom edge.
void CellUnderPoint(int x, int y, int& column, int& row);

// What a click of a turn acts on: every board cell (the pixels inside its
// grid lines that CellUnderPoint gives it), then the buttons in GameButtons'
// order, each with its command.
std::vector<HostTarget> TurnTargets();

// Hides the board until a click or key, keeping the pause out of the
// thinking time.
void PauseGame();
