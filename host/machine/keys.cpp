// Key names of the replay language and the DOS key codes they stand for.
#include "host/machine/keys.h"
#include "io/cp437.h"
#include "io/keycodes.h"
#include <cstdlib>

namespace {

struct NamedKey { const char* name; uint8_t first, second; bool extended; };
constexpr NamedKey Named[] = {
    {"Enter", 0x0D, 0, false}, {"Esc", 0x1B, 0, false},  {"Backspace", 0x08, 0, false},
    {"Tab", 0x09, 0, false},   {"Space", 0x20, 0, false}, {"F1", 0, 0x3B, true},
    {"F2", 0, 0x3C, true},     {"F3", 0, 0x3D, true},     {"F4", 0, 0x3E, true},
    {"F5", 0, 0x3F, true},     {"F6", 0, 0x40, true},     {"F7", 0, 0x41, true},
    {"F8", 0, 0x42, true},     {"F9", 0, 0x43, true},     {"F10", 0, 0x44, true},
    {"F11", 0, 0x85, true},    {"F12", 0, 0x86, true},    {"Home", 0, 0x47, true},
    {"Up", 0, 0x48, true},     {"PgUp", 0, 0x49, true},   {"Left", 0, 0x4B, true},
    {"Right", 0, 0x4D, true},  {"End", 0, 0x4F, true},    {"Down", 0, 0x50, true},
    {"PgDn", 0, 0x51, true},   {"Ins", 0, 0x52, true},    {"Del", 0, 0x53, true},
};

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
  for (const NamedKey& k : Named)
    if (name == k.name) {
      codes.push_back(k.first);
      if (k.extended) codes.push_back(k.second);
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
  bool alt = name.rfind("Alt+", 0) == 0, ctrl = name.rfind("Ctrl+", 0) == 0;
  if (alt || ctrl) {
    std::string letter = name.substr(alt ? 4 : 5);
    if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z') return false;
    int index = letter[0] - 'A';
    codes = alt ? std::vector<uint8_t>{0, LetterScanCodes[index]} : std::vector<uint8_t>{static_cast<uint8_t>(index + 1)};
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
