// The desktop's window: the game's screen scaled into it, the cursor and
// full screen.
#pragma once
#include <SDL.h>
#include <cstdint>
#include <string>

// The application's id: the window's class, the desktop file's and the
// icon's name.
constexpr char AppId[] = KORVALE_APP_ID;

// The window's icon, drawn at build time: 0xRRGGBB pixels, row by row.
extern const int WindowIconSize;
extern const uint32_t WindowIconPixels[];

// The game's window while it is open, else nullptr.
SDL_Window* GameWindow();

// A line of text (code page 437) over the picture for ms milliseconds,
// drawn by the window on top of the scaled screen and never into it; it
// takes the place of the one shown (none when empty).
void ShowNotice(const std::string& text, uint32_t ms);

// A game resumed has caught up: the frame it presented last is shown, the
// window's first.
void PresentCaughtUp();

// The window: shown again after an expose or a resize.
void RepaintWindow();
void WindowResized();
void ToggleFullScreen();

// A point of the window (in SDL's window units) as a screen pixel, clamped
// to the screen.
void ScreenPoint(int windowX, int windowY, uint16_t& x, uint16_t& y);
// The middle of a screen pixel as a point of the window (window units).
void WindowPoint(int x, int y, int& windowX, int& windowY);
