// The help viewer: eight pages of nineteen lines from the language's help file.
#pragma once
#include <string>

struct HelpState {
  std::string HelpText[8][19];
  bool HelpLoaded = false;
  bool HelpAvailable = true;
  int HelpPage = 1;
};
extern HelpState Help;

void HelpViewer();
