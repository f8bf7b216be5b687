// The menu-screen frame (banner, subtitle, heading, body, bottom strip), the
// title screen with its tile scatter, and the main menu's items.
#pragma once
#include "screen/boxes.h"
#include <string>

void DrawTitleTiles();
void DrawTitleBanner(const std::string& text);
void DrawSubtitleStrip(const std::string& text);
void DrawHeadingStrip(const std::string& text);
void DrawBodyArea();
void DrawBottomStrip(bool showSettings);
void DrawTitleScreen();
void DrawMainMenu();

// Text in the stroked title font (size 3 at 13/8 x 17/16), colour 10, centred
// on (x, y); leaves colour 12 and the 8 x 8 font at size 1.
void DrawStrokedTitle(int x, int y, const std::string& text);

// The main menu's seven buttons and the help viewer's three, as drawn and
// as the presses are tested against them.
extern const DesignBox MainMenuButtons[7];
extern const DesignBox HelpButtons[3];
