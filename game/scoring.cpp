// Gains and fines are worked out in double and rounded half away from zero.
#include "game/scoring.h"
#include "game/board.h"
#include "io/input.h"
#include "io/sound.h"
#include "screen/gamescreen.h"
#include "screen/graph/graph.h"
#include "screen/graph/text.h"
#include "screen/layout.h"
#include "screen/number.h"
#include "settings/settings.h"
#include "shell/messages.h"
#include <cmath>

ScoringState Scoring;

int32_t SecondsBetween(ClockTime start, ClockTime now) {
  int32_t hours = now.hour;
  if (hours < start.hour) hours += 24;
  const int32_t hundredths = (hours - start.hour) * 360000 + (now.minute - start.minute) * 6000 +
                             (now.second - start.second) * 100 + (now.hundredths - start.hundredths);
  return hundredths / 100;
}

int32_t ElapsedSeconds() { return SecondsBetween(Scoring.ThinkingStart, GetClockTime()); }

void ComputeFactors(bool placing) {
  const double played = Board.Counters.Played, deal = Layout.DealSize;
  Scoring.TimeFactor = 1;
  Scoring.ThinkingSeconds = ElapsedSeconds() + Scoring.SavedThinkingSeconds;
  const double seconds = Scoring.ThinkingSeconds;
  if (placing) {
    Scoring.ProgressFactor = played / deal + 1;
    if (Scoring.ThinkingSeconds < 30) Scoring.TimeFactor = (30 - seconds) / 30 + 1;
  } else {
    Scoring.TimeFactor = seconds / 30 + 1;
    Scoring.ProgressFactor = (deal - played) / deal + 1;
  }
}

int32_t PlacementGain(int32_t base) {
  const double q = 110.0 / Layout.DealSize;
  const double p = Settings.ColourLevel * (Settings.ColourLevel * base);
  return static_cast<int32_t>(std::round(p * q * Scoring.TimeFactor * Scoring.ProgressFactor));
}

int32_t ComputeFine() {
  const double a = 500 * Settings.ColourLevel;
  return static_cast<int32_t>(std::round(a * Scoring.ProgressFactor * Scoring.TimeFactor)) * Tiles.MirrorDivisor;
}

namespace {

// The fine of a pass or a refusal, taken from Score.
void TakeFine() {
  ComputeFactors(false);
  Scoring.LastFine = ComputeFine();
  Scoring.Score -= Scoring.LastFine;
}

}  // namespace

void FineWithMessage(const std::string& message) {
  Board.Counters.Fines++;
  TakeFine();
  ShowMessageStrip(message, Text(MsgFinedIn));
  ShowNumber(X(522), Y(470), Scoring.LastFine);
  SetTextJustify(CenterText, CenterText);
  FineSound(Settings.SoundOn != 0);
  WaitClickOrKey();
  ClearMessageStrip();
  DrawPanelValues();
  DrawCommandBar();
}

void PassTile() {
  ClickSound(Settings.SoundOn != 0);
  Board.Counters.Left--;
  Board.Counters.Passed++;
  TakeFine();
}
