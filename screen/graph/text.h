// The graphics library's text: the 8x8 and the stroked fonts, their size and
// justification, and the current position that text is drawn at.
#pragma once
#include <string>

// Justification.
enum { LeftText = 0, CenterText = 1, RightText = 2 };
// Fonts.
enum { DefaultFont = 0, GothicFont = 4 };

void SetTextStyle(int font, int direction, int size);
void SetUserCharSize(int multX, int divX, int multY, int divY);
void SetTextJustify(int horizontal, int vertical);
void OutTextXY(int x, int y, const std::string& text);
void OutText(const std::string& text);
int TextWidth(const std::string& text);
int TextHeight(const std::string& text);
void MoveTo(int x, int y);
void MoveRel(int dx, int dy);
int GetX();
int GetY();
