#include "game/scoring.h"

ScoringState Scoring;
