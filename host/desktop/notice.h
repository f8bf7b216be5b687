// The watch's state over the picture.
#pragma once

// The watch's state shown over the picture for a moment, in the game's
// language: paused, the pace, nothing once it plays on after a pause; and
// its end.
void ShowWatchState(bool paused, double pace, bool resumed);
void ShowWatchEnd();
