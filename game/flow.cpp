#include "game/flow.h"
#include "screen/menuscreen.h"

void PlayGame() {
  DrawTitleTiles();
  DrawTitleScreen();
  DrawMainMenu();
}
