// Scoring, the thinking-time clock of a turn, and fines.
#pragma once
#include "io/platform.h"
#include <cstdint>
#include <string>

struct ScoringState {
  int32_t Score = 0;
  int32_t LastFine = 0;
  double TimeFactor = 1, ProgressFactor = 1;
  ClockTime ThinkingStart{};
  int32_t SavedThinkingSeconds = 0, ThinkingSeconds = 0;
};
extern ScoringState Scoring;

// Whole seconds from start to now, fractions dropped; a later hour at the
// start than now is taken to have crossed midnight.
int32_t SecondsBetween(ClockTime start, ClockTime now);
// Whole seconds from ThinkingStart to the time of day now.
int32_t ElapsedSeconds();

// Sets ThinkingSeconds, TimeFactor and ProgressFactor for an accepted
// placement (placing) or for a pass or a refusal.
void ComputeFactors(bool placing);
// The gain of a placement of base points, by the factors just computed.
int32_t PlacementGain(int32_t base);
// The fine by the factors just computed, multiplied by MirrorDivisor.
int32_t ComputeFine();

// A refusal: counts and takes the fine, shows the message with the fine,
// sounds, waits for a click or key and redraws the panel and command bar.
void FineWithMessage(const std::string& message);
// Gives up the tile in play for a fine.
void PassTile();
