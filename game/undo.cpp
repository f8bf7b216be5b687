// The state before the last action, kept whole, and its return.
#include "game/undo.h"
#include "game/board.h"
#include "game/flow.h"
#include "game/scoring.h"
#include "game/tiles.h"
#include "io/platform.h"
#include "screen/graph/graph.h"
#include <cstdint>
#include <vector>

namespace {

struct UndoState {
  bool kept = false;    // the state before the last action is held
  bool used = false;    // an action was taken back in this game
  bool redeal = false;  // the next turn deals dealt again
  Tile dealt{};         // the tile as the deal gave it for the turn in play
  // Before the last action: the game's values, the time it came and the
  // screen's pixels (the panel shows some counters only when it is redrawn).
  BoardState board;
  ScoringState scoring;
  TileState tiles;
  int16_t turn = 0;
  ClockTime at{};
  std::vector<uint8_t> screen;
} U;

void Offer(bool offered) {
  U.kept = offered;
  OfferUndo(offered);
}

}  // namespace

void StartUndoGame() {
  if (U.kept) Offer(false);
  U.used = U.redeal = false;
}

void DealTile() {
  if (U.redeal)
    Tiles.CurrentTile = U.dealt;
  else
    NewRandomTile();
  U.redeal = false;
  U.dealt = Tiles.CurrentTile;
}

void KeepBeforeAction() {
  if (!Preferences.undo) return;
  U.board = Board;
  U.scoring = Scoring;
  U.tiles = Tiles;
  U.turn = Flow.Turn;
  U.at = GetClockTime();
  GetImage(0, 0, GetMaxX(), GetMaxY(), U.screen);
  Offer(true);
}

bool TakeBackAction() {
  if (!U.kept) return false;
  Offer(false);
  U.used = true;
  // A placement or a pass ended its turn: the next turn's tile comes again.
  U.redeal = Flow.Turn != U.turn;
  Board = U.board;
  Tiles = U.tiles;
  Flow.Turn = U.turn;
  Scoring = U.scoring;
  // The thinking time goes on from where the action left it, as after a pause.
  Scoring.SavedThinkingSeconds += SecondsBetween(U.scoring.ThinkingStart, U.at);
  Scoring.ThinkingStart = GetClockTime();
  PutImage(0, 0, U.screen, 0);
  return true;
}

bool EndUndoGame() {
  if (U.kept) Offer(false);
  return U.used;
}
