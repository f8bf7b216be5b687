// KORVALE.CFG: loaded before graphics start, written only by the options
// screen's save and by the language switch.
#include "settings/settings.h"
#include "io/files.h"
#include "io/platform.h"

SettingsState Settings;
const char* const SettingsFileName = "KORVALE.CFG";

namespace {

constexpr size_t RecordSize = 9;

int16_t InRange(int16_t value, int16_t low, int16_t high, int16_t fallback) {
  return value >= low && value <= high ? value : fallback;
}

std::vector<uint8_t> ReadRecord() {
  std::vector<uint8_t> bytes;
  int status = OpenAndReadFile(SettingsFileName, true, RecordSize, bytes);
  if (status != 0) RuntimeError(status, SettingsFileName);
  if (bytes.size() < RecordSize) RuntimeError(IoReadError, SettingsFileName);
  return bytes;
}

}  // namespace

std::vector<uint8_t> EncodeSettings(const SettingsState& s) {
  std::vector<uint8_t> b;
  Put16(b, static_cast<uint16_t>(s.BoardSize));
  Put16(b, static_cast<uint16_t>(s.ColourCount));
  Put16(b, static_cast<uint16_t>(s.PaletteNumber));
  Put16(b, static_cast<uint16_t>(s.Language));
  b.push_back(s.SoundOn);
  return b;
}

SettingsState DecodeSettings(const std::vector<uint8_t>& b) {
  const SettingsState defaults;
  SettingsState s;
  s.BoardSize = InRange(static_cast<int16_t>(Get16(&b[0])), 1, 3, defaults.BoardSize);
  s.ColourCount = InRange(static_cast<int16_t>(Get16(&b[2])), 4, 6, defaults.ColourCount);
  s.PaletteNumber = InRange(static_cast<int16_t>(Get16(&b[4])), 1, PaletteCount, defaults.PaletteNumber);
  s.Language = static_cast<int16_t>(Get16(&b[6]));
  s.SoundOn = b[8];
  return s;
}

void LoadSettings() {
  std::vector<uint8_t> bytes;
  if (OpenAndReadFile(SettingsFileName, true, RecordSize, bytes) != 0) {
    Settings = SettingsState();
    // A first start speaks the player's language, as the host knows it.
    Settings.Language = FirstStartLanguage();
    ReplaceFile(SettingsFileName, EncodeSettings(Settings), false);
  } else {
    if (bytes.size() < RecordSize) RuntimeError(IoReadError, SettingsFileName);
    Settings = DecodeSettings(bytes);
  }
  TellLanguage(Settings.Language);
  TellNextGame(Settings.BoardSize, Settings.ColourCount);
}

void SaveSettings() { ReplaceFile(SettingsFileName, EncodeSettings(Settings), false); }

void StoreSwitchedLanguage() {
  const SettingsState inMemory = Settings;
  std::vector<uint8_t> bytes = ReadRecord();
  int16_t language = inMemory.Language == 0 ? 1 : 0;
  bytes[6] = static_cast<uint8_t>(language);
  bytes[7] = 0;
  ReplaceFile(SettingsFileName, bytes, false);
  Settings.Language = language;
  TellLanguage(language);
}
