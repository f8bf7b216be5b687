// Scoring, the thinking-time clock of a turn, and fines.
#pragma once
#include "io/platform.h"
#include <cstdint>

struct ScoringState {
  int32_t Score = 0;
  int32_t LastFine = 0;
  double TimeFactor = 1, ProgressFactor = 1;
  ClockTime ThinkingStart{};
  int32_t SavedThinkingSeconds = 0, ThinkingSeconds = 0;
};
extern ScoringState Scoring;
