#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The codes a key name of the replay language gives ("a", "Enter", "F10",
// "Alt+N", "Ctrl+A", "0x87", "ext 0x44"); false for an unknown name.
bool KeyCodesOf(const std::string& name, std::vector<uint8_t>& codes);

// The codes that typing UTF-8 text gives, as on the live hosts' keyboards;
// false when a character types nothing there (code page 437 lacks it, or it
// is a control character).
bool TextCodes(const std::string& utf8, std::string& codes);
