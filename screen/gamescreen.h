// The game screen: the board with its grid, the side panel with its boxes and
// values, the command bar and the message strip that covers it.
#pragma once
#include "screen/boxes.h"
#include <string>

// The mouse form's buttons, in the order a click tests them.
enum GameButton { ButtonPalette, ButtonPause, ButtonMenu, ButtonTurnLeft, ButtonTurnRight, ButtonPass, ButtonMirror,
                  GameButtonCount };
extern const DesignBox GameButtons[GameButtonCount];

// The colour of the keyboard form's key hints and typing cursor: register 1,
// or with clear-hints the outline's register 12, legible in every palette.
int HintColour();

// The double frame of the board in force; sets the solid one-pixel line style.
void DrawBoardFrame();
// Grid lines, and without a mouse the column letters and row digits around the board.
void DrawBoardGrid();
// The panel's unchanging parts in the mouse or keyboard form; leaves colour
// 12, the 8 x 8 font at size 1 and centred text.
void DrawSidePanel();
// The counters, the two best scores and Score; leaves colour 12, size 1, centred text.
void DrawPanelValues();
// The command bar with three buttons (centred text left) or the key legend
// (left text left).
void DrawCommandBar();
// Two lines over the command bar; leaves right-justified, vertically centred
// text so that a number can be put into line2.
void ShowMessageStrip(const std::string& line1, const std::string& line2);
// Clears the message strip's rectangle to the background.
void ClearMessageStrip();
