// The menu-screen frame (banner, subtitle, heading, body, bottom strip), the
// title screen with its tile scatter, and the main menu's items.
#pragma once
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

// A main-menu button, top and bottom as design values; X(340)..X(460) wide.
struct MenuButton { int top, bottom; };
extern const MenuButton MainMenuButtons[7];
