// The options screen and the language switch.
#pragma once

void OptionsScreen();
void SwitchLanguage();
