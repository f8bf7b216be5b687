// Numbers with digit groups in the language's separator, padded to 11.
#pragma once
#include <cstdint>
#include <string>

// The value in decimal, digits grouped in threes, cut to 11 characters and
// padded with blanks in front to exactly 11.
std::string FormatNumber(int32_t value);
// Draws FormatNumber(value) at (x, y) in the caller's colour, font and justification.
void ShowNumber(int x, int y, int32_t value);
