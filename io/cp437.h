// Conversion between UTF-8 and code page 437, the program's character set.
#pragma once
#include <string>

// Characters without a code page 437 code become '?'.
std::string Cp437FromUtf8(const std::string& utf8);
// Codes below 20h other than 0 are shown as their code page 437 symbols.
std::string Utf8FromCp437(const std::string& cp437);
