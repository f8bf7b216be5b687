// Key names of the replay language: those of the DOS key table, a code in
// hexadecimal, and a typed character.
#include "host/machine/keys.h"
#include "io/cp437.h"
#include "io/keycodes.h"
#include <cstdlib>

namespace {

bool ParseHexByte(const std::string& text, uint8_t& value) {
  if (text.size() < 3 || text.size() > 4 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return false;
  char* end = nullptr;
  long v = std::strtol(text.c_str() + 2, &end, 16);
  if (*end != 0 || v < 0 || v > 255) return false;
  value = static_cast<uint8_t>(v);
  return true;
}

}  // namespace

bool KeyCodesOf(const std::string& name, std::vector<uint8_t>& codes) {
  codes.clear();
  if (const DosKey* key = FindDosKey(name)) {
    codes = key->extended ? std::vector<uint8_t>{0, key->code} : std::vector<uint8_t>{key->code};
    return true;
  }
  uint8_t value = 0;
  if (ParseHexByte(name, value)) {
    codes.push_back(value);
    return true;
  }
  if (name.rfind("ext ", 0) == 0 && ParseHexByte(name.substr(4), value)) {
    codes = {0, value};
    return true;
  }
  std::string character;
  if (!TextCodes(name, character) || character.size() != 1) return false;
  codes.push_back(static_cast<uint8_t>(character[0]));
  return true;
}

// A script says what it types: a character that the keyboard would drop
// (one that code page 437 lacks, a control character) is refused.
bool TextCodes(const std::string& utf8, std::string& codes) {
  size_t characters = 0;
  for (size_t pos = 0; pos < utf8.size(); characters++) {
    char32_t cp = 0;
    if (!NextCodePoint(utf8, pos, cp)) return false;
  }
  codes = Cp437Typed(utf8);
  return codes.size() == characters;
}
