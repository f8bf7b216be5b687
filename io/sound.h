// The PC-speaker effects. All but the game-over tones obey the sound setting.
#pragma once

void PlacementSound();
void ClickSound();
void MirrorSound();
void FineSound();
// The game-over tones come in two halves around the drawing of the message:
// the first ends with the 700 Hz tone still sounding.
void GameOverTonesBegin();
void GameOverTonesEnd();
