// The game's start, its turns and its end.
#include "game/flow.h"
#include "game/board.h"
#include "game/commands.h"
#include "game/scoring.h"
#include "game/tiles.h"
#include "game/undo.h"
#include "io/input.h"
#include "io/keycodes.h"
#include "io/platform.h"
#include "io/sound.h"
#include "records/gallery.h"
#include "records/ranking.h"
#include "records/records.h"
#include "screen/gamescreen.h"
#include "screen/graph/graph.h"
#include "screen/graph/text.h"
#include "screen/layout.h"
#include "screen/menuscreen.h"
#include "settings/settings.h"
#include "shell/messages.h"

GameFlowState Flow;

namespace {

// Deals one tile and runs commands until it is placed or passed, or the game is left.
void PlayTurn() {
  Scoring.SavedThinkingSeconds = 0;
  DrawPanelValues();
  DealTile();
  Tiles.MirrorDivisor = 1;
  DrawTile(PreviewColumn, PreviewRow, Tiles.CurrentTile, false);
  Scoring.ThinkingStart = GetClockTime();
  do {
    Flow.Outcome = TurnOutcome::None;
    if (!Input.MousePresent) {
      // Blank the row field and put the cursor into the column field.
      SetTextJustify(CenterText, CenterText);
      SetColor(10);
      OutTextXY(X(410), Y(197), "\xDB");
      SetColor(HintColour());
      OutTextXY(X(410), Y(177), "\xDB");
    }
    SetColor(12);
    TurnCommand();
  } while (Flow.Outcome != TurnOutcome::TileDone && Flow.Outcome != TurnOutcome::LeaveGame);
}

// The game in play as the host is told it; with the place it entered the
// records at (or 0) and whether an action was taken back once it is over.
HostGame GameFigures(bool complete = false, int place = 0, bool undone = false) {
  HostGame game;
  game.boardSize = Settings.BoardSize;
  game.colourCount = Settings.ColourCount;
  game.score = Scoring.Score;
  game.placements = Board.Counters.Played;
  game.passes = Board.Counters.Passed;
  game.complete = complete;
  game.place = place;
  game.undone = undone;
  return game;
}

// After a score entered the records: the gallery, the name, the subtitle again.
void ShowNewRecord() {
  ShowGallery();
  EnterName();
  DrawSubtitleStrip(Text(MsgSubtitle));
}

// At the end of a game with an action taken back, where the record check
// would run: the strip says that it enters no records, until a click or key
// (kept apart from LastKey). True for such a game.
bool SayNoRecords() {
  if (!EndUndoGame()) return false;
  ShowMessageStrip(Text(MsgUndoNoRecords), Text(Input.MousePresent ? MsgPressButton : MsgPressAnyKey));
  uint8_t key = 0;
  WaitCommand(key);
  return true;
}

void LeaveGame() {
  const bool undone = SayNoRecords();
  Input.LastKey = ScanF10;
  Input.KeyExtended = true;
  DrawTitleTiles();
  DrawTitleScreen();
  const bool entered = !undone && CheckRecord();
  TellGameEnds(GameFigures(false, entered ? Records.NewEntryPlace : 0, undone));
  if (entered) ShowNewRecord();
  DrawMainMenu();
}

void EndDeal() {
  Input.LastKey = 1;
  DrawPanelValues();
  const bool undone = SayNoRecords();
  const bool entered = !undone && CheckRecord();
  TellGameEnds(GameFigures(true, entered ? Records.NewEntryPlace : 0, undone));
  ShowGameOver();
  DrawTitleTiles();
  DrawTitleScreen();
  if (entered) ShowNewRecord();
  DrawMainMenu();
}

}  // namespace

void PlayGame() {
  ClearBoard();
  ResetCounters();
  Scoring.Score = 0;
  TakePreferences();
  StartUndoGame();
  ClearViewPort();
  DrawBoardFrame();
  DrawBoardGrid();
  DrawSidePanel();
  DrawCommandBar();
  TellGameBegins(GameFigures());
  for (Flow.Turn = 1; Flow.Turn <= Layout.DealSize; Flow.Turn++) {
    PlayTurn();
    if (Flow.Outcome == TurnOutcome::LeaveGame) {
      LeaveGame();
      return;
    }
  }
  EndDeal();
}

void ShowGameOver() {
  GameOverTonesBegin();
  ShowMessageStrip(Text(MsgGameOver), Text(Input.MousePresent ? MsgPressButton : MsgPressAnyKey));
  GameOverTonesEnd();
  uint8_t key = 0;  // kept apart from LastKey
  WaitCommand(key);
}
