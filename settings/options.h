// The options screen and the language switch.
#pragma once

void OptionsScreen();
void SwitchLanguage();

// One step of one option, with the redraw of its value on the options screen.
void CycleBoardSize();
void CycleColourLevel();
void CyclePalette();
void ToggleSound();
