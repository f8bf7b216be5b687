// The PC speaker's tones through SDL's audio device.
#pragma once

// The speaker's audio device: opened once the first frame is shown (silent
// when none can be had), closed when the screen closes.
void OpenSpeaker();
void CloseSpeaker();
