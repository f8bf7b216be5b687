// The player's settings, their file KORVALE.CFG, and the colour level.
#pragma once
#include <cstdint>
#include <vector>

// The palettes the game offers, numbered 1..PaletteCount.
constexpr int PaletteCount = 8;

struct SettingsState {
  // The 9-byte record of the file, field by field.
  int16_t BoardSize = 2;      // 1..3
  int16_t ColourCount = 4;    // 4..6
  int16_t PaletteNumber = 7;  // 1..PaletteCount
  int16_t Language = 1;       // 0 Portuguese, 1 English
  uint8_t SoundOn = 1;        // 0 off, any other value on
  // Kept beside the record: always ColourCount - 3.
  int16_t ColourLevel = 1;
};
extern SettingsState Settings;

extern const char* const SettingsFileName;

void LoadSettings();
void SaveSettings();
void StoreSwitchedLanguage();

// The record's 9 bytes, little-endian, and back. Decoding puts a value out of
// its range back to the field's default, so that no table is indexed outside.
std::vector<uint8_t> EncodeSettings(const SettingsState& s);
SettingsState DecodeSettings(const std::vector<uint8_t>& bytes);
