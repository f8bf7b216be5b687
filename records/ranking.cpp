// The record check at the end of a game: the match best of the combination
// and the place of the final score in the current list.
#include "records/ranking.h"
#include "game/board.h"
#include "game/scoring.h"
#include "io/platform.h"
#include "records/records.h"

bool CheckRecord() {
  const int32_t score = Scoring.Score;
  if (score == 0) return false;
  int32_t& best = CurrentMatchBest();
  if (best < score) best = score;

  // Among equal scores the newest comes first.
  int place = 1;
  while (place <= 12 && CurrentListEntry(place).score > score) place++;
  if (place > 12) return false;
  Records.NewEntryPlace = static_cast<int16_t>(place);

  // Whole entries move down; the one at place 12 is lost.
  for (int j = 12; j > place; j--) CurrentListEntry(j) = CurrentListEntry(j - 1);

  // The name's characters and the reserved words stay as they stood.
  RecordEntry& entry = CurrentListEntry(place);
  const ClockDate today = GetClockDate();
  entry.nameLength = 0;
  entry.score = score;
  entry.fourMatches = Board.Counters.Fits[4];
  entry.passes = Board.Counters.Passed;
  entry.year = today.year;
  entry.month = today.month;
  entry.day = today.day;
  return true;
}
