// A fixture that leaves the program-wide game state as a fresh start has it
// for the next test.
#pragma once
#include "game/board.h"
#include "game/flow.h"
#include "game/scoring.h"
#include "game/tiles.h"
#include "settings/settings.h"
#include "test_display.h"
#include <gtest/gtest.h>
#include <string>

// A game's start on the replay host with sound off: the board size and
// colour level in force, the card, and script lines for the host's waits.
inline void FreshGame(int boardSize, int colourLevel, const std::string& display = "vga",
                      const std::string& script = "") {
  Settings = SettingsState();
  Settings.BoardSize = static_cast<int16_t>(boardSize);
  Settings.ColourCount = static_cast<int16_t>(colourLevel + 3);
  Settings.ColourLevel = static_cast<int16_t>(colourLevel);
  Settings.SoundOn = 0;
  StartTestDisplay(display, script);
  Board = BoardState();
  Tiles = TileState();
  Scoring = ScoringState();
  ResetCounters();
}

// The time of day that many seconds and hundredths before 12:00:00.00,
// where the replay clock starts.
inline ClockTime SecondsBeforeNoon(int seconds, int hundredths = 0) {
  const int t = 12 * 360000 - seconds * 100 - hundredths;
  return {static_cast<uint16_t>(t / 360000), static_cast<uint16_t>(t / 6000 % 60), static_cast<uint16_t>(t / 100 % 60),
          static_cast<uint16_t>(t % 100)};
}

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
