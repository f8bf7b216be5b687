/*
 * Checks how thinking time, board progress, colour level and mirrors turn into gains and fines.
 * Each test starts a fresh game, puts the thinking start a chosen number of seconds before the
 * replay clock or at its present reading, then runs the scoring calls. ComputeFactors leaves its
 * results in the shared Scoring state, where PlacementGain and ComputeFine pick them up, so it has
 * to run first. The later tests go through whole actions (pass, refusal, pause) and check the
 * score and tile counters afterwards.
 */
#include "game/board.h"
#include "game/commands.h"
#include "game/flow.h"
#include "game/scoring.h"
#include "game_state_test.h"
#include "io/platform.h"
#include "settings/settings.h"
#include "test_display.h"
#include <gtest/gtest.h>
#include <string>

namespace {


class ScoringTest : public GameStateTest {};

}  // namespace

// The result is the full elapsed time cut down to whole seconds, not a difference of the second
// fields: 12:00:00.50 to 12:00:30.49 is 29.99 s and gives 29. A negative total means a new day: 10
// - 86390 + 86400 = 20.
TEST_F(ScoringTest, ElapsedTimeInWholeSecondsAcrossMidnight) {
  struct Case { ClockTime start, now; int seconds; };
  const Case cases[] = {
      {{12, 0, 0, 0}, {12, 0, 0, 0}, 0},
      {{12, 0, 0, 0}, {12, 0, 29, 99}, 29},      // fractions never count
      {{12, 0, 0, 50}, {12, 0, 30, 49}, 29},
      {{11, 59, 59, 50}, {12, 0, 0, 49}, 0},     // negative minute, second and hundredths differences
      {{10, 59, 30, 0}, {11, 0, 0, 0}, 30},
      {{23, 59, 50, 0}, {0, 0, 10, 0}, 20},      // the turn crossed midnight
      {{23, 0, 0, 0}, {1, 30, 0, 0}, 9000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SecondsBetween(c.start, c.now), c.seconds)
        << c.start.hour << ":" << c.start.minute << ":" << c.start.second << "." << c.start.hundredths;
}

TEST_F(ScoringTest, TimeFactorsAtTheThirtySecondMark) {
  struct Case { int seconds, hundredths; bool placing; double factor; };
  const Case cases[] = {
      {0, 0, true, 2.0},    {29, 0, true, 1 + 1 / 30.0},  {29, 99, true, 1 + 1 / 30.0},
      {30, 0, true, 1.0},   {90, 0, true, 1.0},           {0, 0, false, 1.0},
      {29, 0, false, 1 + 29 / 30.0}, {29, 99, false, 1 + 29 / 30.0}, {30, 0, false, 2.0}, {60, 0, false, 3.0},
  };
  for (const Case& c : cases) {
    FreshGame(2, 1);
    Scoring.ThinkingStart = SecondsBeforeNoon(c.seconds, c.hundredths);
    ComputeFactors(c.placing);
    EXPECT_EQ(Scoring.ThinkingSeconds, c.seconds);
    EXPECT_DOUBLE_EQ(Scoring.TimeFactor, c.factor) << c.seconds << "." << c.hundredths << (c.placing ? " placing" : " fine");
  }
}

TEST_F(ScoringTest, WorkedExamples) {
  struct Case {
    const char* name;
    int boardSize, colourLevel, played, seconds, base;  // base 0: a fine
    int divisor;
    double timeFactor, progressFactor;
    int result;
  };
  // A fine here is 500 x colour level x time factor x progress factor x mirror divisor, whatever
  // the board size: 500 x 2 x 2.5 x 1.5 = 3750, and 15000 with divisor 4. Progress works in
  // opposite directions: with nothing placed it is 1 for a gain but 2 for a fine, and both meet at
  // 1.5 in the rows with 36 placed.
  const Case cases[] = {
      {"largest board, first tile at once", 3, 3, 0, 0, 10, 1, 2, 1, 180},
      {"smallest board, first tile after 45 s", 1, 1, 0, 45, 10, 1, 1, 1, 26},
      {"middle board, 36 placed, two matches", 2, 2, 36, 12, 300, 1, 1.6, 1.5, 4400},
      {"middle board, 36 placed, refusal after 45 s", 2, 2, 36, 45, 0, 1, 2.5, 1.5, 3750},
      {"mirrored: the fine four times", 2, 2, 36, 45, 0, 4, 2.5, 1.5, 15000},
      {"first pass at once, level 1", 1, 1, 0, 0, 0, 1, 1, 2, 1000},
      {"first pass at once, level 2", 2, 2, 0, 0, 0, 1, 1, 2, 2000},
      {"first pass at once, level 3", 3, 3, 0, 0, 0, 1, 1, 2, 3000},
      {"mirrored first pass, level 3", 1, 3, 0, 0, 0, 4, 1, 2, 12000},
      // The placement divides the gain by the mirror divisor, not the gain itself.
      {"a mirror leaves the gain whole", 2, 2, 36, 12, 300, 4, 1.6, 1.5, 4400},
  };
  for (const Case& c : cases) {
    FreshGame(c.boardSize, c.colourLevel);
    Board.Counters.Played = static_cast<int16_t>(c.played);
    Tiles.MirrorDivisor = static_cast<int16_t>(c.divisor);
    Scoring.ThinkingStart = SecondsBeforeNoon(c.seconds);
    // The same flag selects the factor rules here and the result function below; mixing them would
    // price a fine with a placement's factors.
    ComputeFactors(c.base != 0);
    EXPECT_DOUBLE_EQ(Scoring.TimeFactor, c.timeFactor) << c.name;
    EXPECT_DOUBLE_EQ(Scoring.ProgressFactor, c.progressFactor) << c.name;
    EXPECT_EQ(c.base != 0 ? PlacementGain(c.base) : ComputeFine(), c.result) << c.name;
  }
}

TEST_F(ScoringTest, PassTakesTheFineWithoutCountingIt) {
  FreshGame(1, 2);
  Scoring.Score = 500;
  Board.Counters.Played = 21;
  Tiles.MirrorDivisor = 4;
  Scoring.ThinkingStart = SecondsBeforeNoon(15);
  PassTile();
  // 1000 x (21/42 + 1) x (15/30 + 1) = 2250, four times over.
  EXPECT_EQ(Scoring.LastFine, 9000);
  // The fine may exceed the score, which then goes negative instead of stopping at zero.
  EXPECT_EQ(Scoring.Score, 500 - 9000);
  EXPECT_EQ(Board.Counters.Passed, 1);
  EXPECT_EQ(Board.Counters.Left, 41);
  // Fines counts refusals only; a pass shows up in Passed and uses up a tile.
  EXPECT_EQ(Board.Counters.Fines, 0);
  EXPECT_EQ(Board.Counters.Played, 21);
}

TEST_F(ScoringTest, PassingEveryTileEndsBelowZero) {
  FreshGame(1, 1);
  Scoring.ThinkingStart = GetClockTime();
  // The clock must stand still between passes, or the time factor would rise above 1 and the fines
  // above 1000. The total, -42000, is also too low for a signed 16-bit score.
  for (int i = 0; i < 42; i++) PassTile();
  // Nothing is placed, so each fine is 500 x 2 x 1.
  EXPECT_EQ(Scoring.Score, -42000);
  EXPECT_EQ(Board.Counters.Passed, 42);
  EXPECT_EQ(Board.Counters.Left, 0);
}

TEST_F(ScoringTest, RepeatedRefusalsCostMoreAsTheClockRuns) {
  // The first message stays up for 30 s; the second refusal pays for them.
  FreshGame(1, 1, "vga", "wait 30\nkey Space\nkey Space\n");
  // The start is set once and a refusal does not move it, so the second fine sees 30 s and a time
  // factor of 2: 500 x 2 x 2 = 2000.
  Scoring.ThinkingStart = GetClockTime();
  FineWithMessage("Occupied cell");
  EXPECT_EQ(Scoring.LastFine, 1000);
  FineWithMessage("Occupied cell");
  EXPECT_EQ(Scoring.LastFine, 2000);
  EXPECT_EQ(Scoring.Score, -3000);
  EXPECT_EQ(Board.Counters.Fines, 2);
  // A refused tile stays in play, unlike a passed one.
  EXPECT_EQ(Board.Counters.Left, 42);
}

TEST_F(ScoringTest, PauseIsNotThinkingTime) {
  // 10 s of thinking, a pause of 100 s, then 5 s more.
  FreshGame(1, 1, "vga", "wait 100\nkey Space\n");
  Scoring.ThinkingStart = SecondsBeforeNoon(10);
  PauseGame();
  EXPECT_EQ(Scoring.SavedThinkingSeconds, 10);
  EXPECT_TRUE(Flow.Outcome == TurnOutcome::Paused);
  testing::internal::CaptureStdout();
  // The delay moves the replay clock on and also writes to the speaker trace, hence the capture
  // around it. Counting the pause would give 115 s and a factor of 1 instead of 1 + 15/30.
  DelayMs(5000);
  testing::internal::GetCapturedStdout();
  ComputeFactors(true);
  EXPECT_EQ(Scoring.ThinkingSeconds, 15);
  EXPECT_DOUBLE_EQ(Scoring.TimeFactor, 1.5);
}
