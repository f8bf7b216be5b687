// Taking back the last action of a turn (the undo preference): an accepted
// placement, a pass, or a refused placement's fine. A game in which an
// action was taken back enters no records.
#pragma once

// A new game: nothing kept, nothing taken back.
void StartUndoGame();

// Deals the tile of a turn: after a placement or a pass was taken back, the
// tile that the deal had given for the turn after it, else a new one.
void DealTile();

// Before a placement is tried or a tile passed: with undo on, keeps the
// board, the score, the counters, the tile in play, the turn's thinking
// time and the screen as they stand, and offers the host its control.
void KeepBeforeAction();

// Puts back what was kept, once, the screen too; the time since the action
// is no thinking time. False when nothing is kept.
bool TakeBackAction();

// The game's end: forgets what was kept; true when an action was taken back.
bool EndUndoGame();
