#include "settings/help.h"
#include "io/input.h"
#include "screen/menuscreen.h"

HelpState Help;

void HelpViewer() {
  Input.LastKey = 1;
  DrawMainMenu();
}
