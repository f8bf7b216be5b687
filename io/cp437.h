// Conversion between UTF-8 and code page 437, the program's character set.
#pragma once
#include <cstddef>
#include <string>

// The code page 437 code of a printable character (the symbols of 01h..1Fh
// included), or -1 when it has none (control characters too).
int Cp437Code(char32_t cp);
// Decodes the UTF-8 sequence at text[pos] into cp and moves pos past it;
// false for a malformed sequence, pos then moving one byte on.
bool NextCodePoint(const std::string& text, size_t& pos, char32_t& cp);
// The codes that typing UTF-8 text gives on a code page 437 keyboard: each
// character's code from 20h up; a character that code page 437 lacks (or
// has only as a control code's symbol) and a malformed byte give nothing.
std::string Cp437Typed(const std::string& utf8);
// Characters without a code page 437 code become '?'.
std::string Cp437FromUtf8(const std::string& utf8);
// Codes below 20h other than 0, and 7Fh, are shown as their code page 437 symbols.
std::string Utf8FromCp437(const std::string& cp437);
