// The key codes the program acts on, as a DOS keyboard gives them: control
// characters, and the PC scan codes that follow a 0 for keys without a
// character (read with KeyExtended set).
#pragma once
#include <cstdint>

constexpr uint8_t KeyBackspace = 0x08, KeyEnter = 0x0D, KeyEsc = 0x1B;

constexpr uint8_t ScanF2 = 0x3C, ScanF9 = 0x43, ScanF10 = 0x44, ScanPgUp = 0x49, ScanLeft = 0x4B,
                  ScanRight = 0x4D, ScanPgDn = 0x51;

// The scan codes of the letter keys A..Z, which Alt+letter gives.
constexpr uint8_t LetterScanCodes[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                         0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                         0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
