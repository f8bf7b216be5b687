// Synchronous tones: each effect starts and ends with the speaker silent.
#include "io/sound.h"
#include "io/platform.h"

namespace {

void Tone(unsigned frequency, unsigned ms) {
  SpeakerTone(frequency);
  DelayMs(ms);
}

}  // namespace

void PlacementSound(bool on) {
  if (!on) return;
  Tone(1800, 30);
  SpeakerOff();
}

void ClickSound(bool on) {
  if (!on) return;
  Tone(1400, 5);
  SpeakerOff();
}

void MirrorSound(bool on) {
  if (!on) return;
  for (unsigned i = 1; i <= 8; i++) {
    Tone(800 + 14 * i * i, 9 - i);
    SpeakerOff();
  }
}

void FineSound(bool on) {
  if (!on) return;
  for (unsigned i = 1; i <= 10; i++) Tone(2200 - 120 * i, 6);
  SpeakerOff();
}

void GameOverTonesBegin() {
  Tone(900, 200);
  Tone(700, 200);
}

void GameOverTonesEnd() {
  Tone(1100, 300);
  SpeakerOff();
}
