#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The codes a key name of the replay language gives ("a", "Enter", "F10",
// "Alt+N", "Ctrl+A", "0x87", "ext 0x44"); false for an unknown name.
bool KeyCodesOf(const std::string& name, std::vector<uint8_t>& codes);

// The code page 437 codes of printable UTF-8 text; false when a character
// has none (or is a control character).
bool TextCodes(const std::string& utf8, std::string& codes);
