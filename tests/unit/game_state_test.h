// A fixture that leaves the program-wide game state as a fresh start has it
// for the next test.
#pragma once
#include "game/board.h"
#include "game/flow.h"
#include "game/scoring.h"
#include "game/tiles.h"
#include "settings/settings.h"
#include <gtest/gtest.h>

class GameStateTest : public testing::Test {
 protected:
  void TearDown() override {
    Settings = SettingsState();
    Board = BoardState();
    Tiles = TileState();
    Scoring = ScoringState();
    Flow = GameFlowState();
  }
};
