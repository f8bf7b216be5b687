// The window's events as the game's input.
#pragma once
#include <SDL.h>

// Handles one SDL event: keys, presses, quit, window changes.
void HandleEvent(const SDL_Event& event);
