// The PC-speaker effects. All but the game-over tones obey the sound setting,
// which the caller passes: each sounds only when on.
#pragma once

void PlacementSound(bool on);
void ClickSound(bool on);
void MirrorSound(bool on);
void FineSound(bool on);
// The game-over tones come in two halves around the drawing of the message:
// the first ends with the 700 Hz tone still sounding.
void GameOverTonesBegin();
void GameOverTonesEnd();
