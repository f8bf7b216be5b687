// The key codes the program acts on, as a DOS keyboard gives them: control
// characters, and the PC scan codes that follow a 0 for keys without a
// character (read with KeyExtended set). DosKeys names them once: the
// replay language's key names and the live hosts' key translation are this
// table.
#pragma once
#include <cstdint>
#include <string_view>

// A key by name: one code, or (extended) 0 and this scan code.
struct DosKey {
  std::string_view name;
  uint8_t code;
  bool extended;
};

inline constexpr DosKey DosKeys[] = {
    // Control characters.
    {"Enter", 0x0D, false}, {"Esc", 0x1B, false}, {"Backspace", 0x08, false}, {"Tab", 0x09, false},
    {"Space", 0x20, false},
    // Keys without a character: their PC scan codes.
    {"F1", 0x3B, true}, {"F2", 0x3C, true}, {"F3", 0x3D, true}, {"F4", 0x3E, true}, {"F5", 0x3F, true},
    {"F6", 0x40, true}, {"F7", 0x41, true}, {"F8", 0x42, true}, {"F9", 0x43, true}, {"F10", 0x44, true},
    {"F11", 0x85, true}, {"F12", 0x86, true}, {"Home", 0x47, true}, {"Up", 0x48, true}, {"PgUp", 0x49, true},
    {"Left", 0x4B, true}, {"Right", 0x4D, true}, {"End", 0x4F, true}, {"Down", 0x50, true}, {"PgDn", 0x51, true},
    {"Ins", 0x52, true}, {"Del", 0x53, true},
    // Alt+letter: the letter key's scan code; Alt+digit (the top row).
    {"Alt+A", 0x1E, true}, {"Alt+B", 0x30, true}, {"Alt+C", 0x2E, true}, {"Alt+D", 0x20, true}, {"Alt+E", 0x12, true},
    {"Alt+F", 0x21, true}, {"Alt+G", 0x22, true}, {"Alt+H", 0x23, true}, {"Alt+I", 0x17, true}, {"Alt+J", 0x24, true},
    {"Alt+K", 0x25, true}, {"Alt+L", 0x26, true}, {"Alt+M", 0x32, true}, {"Alt+N", 0x31, true}, {"Alt+O", 0x18, true},
    {"Alt+P", 0x19, true}, {"Alt+Q", 0x10, true}, {"Alt+R", 0x13, true}, {"Alt+S", 0x1F, true}, {"Alt+T", 0x14, true},
    {"Alt+U", 0x16, true}, {"Alt+V", 0x2F, true}, {"Alt+W", 0x11, true}, {"Alt+X", 0x2D, true}, {"Alt+Y", 0x15, true},
    {"Alt+Z", 0x2C, true},
    {"Alt+1", 0x78, true}, {"Alt+2", 0x79, true}, {"Alt+3", 0x7A, true}, {"Alt+4", 0x7B, true}, {"Alt+5", 0x7C, true},
    {"Alt+6", 0x7D, true}, {"Alt+7", 0x7E, true}, {"Alt+8", 0x7F, true}, {"Alt+9", 0x80, true}, {"Alt+0", 0x81, true},
    // Ctrl+letter: the control character of the letter.
    {"Ctrl+A", 0x01, false}, {"Ctrl+B", 0x02, false}, {"Ctrl+C", 0x03, false}, {"Ctrl+D", 0x04, false},
    {"Ctrl+E", 0x05, false},
    {"Ctrl+F", 0x06, false}, {"Ctrl+G", 0x07, false}, {"Ctrl+H", 0x08, false}, {"Ctrl+I", 0x09, false},
    {"Ctrl+J", 0x0A, false},
    {"Ctrl+K", 0x0B, false}, {"Ctrl+L", 0x0C, false}, {"Ctrl+M", 0x0D, false}, {"Ctrl+N", 0x0E, false},
    {"Ctrl+O", 0x0F, false},
    {"Ctrl+P", 0x10, false}, {"Ctrl+Q", 0x11, false}, {"Ctrl+R", 0x12, false}, {"Ctrl+S", 0x13, false},
    {"Ctrl+T", 0x14, false},
    {"Ctrl+U", 0x15, false}, {"Ctrl+V", 0x16, false}, {"Ctrl+W", 0x17, false}, {"Ctrl+X", 0x18, false},
    {"Ctrl+Y", 0x19, false},
    {"Ctrl+Z", 0x1A, false},
};

// The table's key of that name, or nullptr.
constexpr const DosKey* FindDosKey(std::string_view name) {
  for (const DosKey& key : DosKeys)
    if (key.name == name) return &key;
  return nullptr;
}

constexpr uint8_t KeyBackspace = FindDosKey("Backspace")->code, KeyEnter = FindDosKey("Enter")->code,
                  KeyEsc = FindDosKey("Esc")->code;

constexpr uint8_t ScanF2 = FindDosKey("F2")->code, ScanF9 = FindDosKey("F9")->code, ScanF10 = FindDosKey("F10")->code,
                  ScanPgUp = FindDosKey("PgUp")->code, ScanLeft = FindDosKey("Left")->code,
                  ScanRight = FindDosKey("Right")->code, ScanPgDn = FindDosKey("PgDn")->code;
