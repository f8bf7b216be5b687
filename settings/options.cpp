#include "settings/options.h"
#include "io/input.h"
#include "screen/menuscreen.h"

void OptionsScreen() {
  Input.LastKey = 1;
  DrawMainMenu();
}

void SwitchLanguage() { DrawMainMenu(); }
