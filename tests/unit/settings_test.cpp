#include "settings/settings.h"
#include <gtest/gtest.h>

TEST(SettingsRecord, DefaultsEncodeAsTheNineKnownBytes) {
  EXPECT_EQ(EncodeSettings(SettingsState()), (std::vector<uint8_t>{2, 0, 4, 0, 7, 0, 1, 0, 1}));
}

TEST(SettingsRecord, DecodesFieldsLittleEndian) {
  SettingsState s = DecodeSettings({3, 0, 6, 0, 1, 0, 0, 0, 0});
  EXPECT_EQ(s.BoardSize, 3);
  EXPECT_EQ(s.ColourCount, 6);
  EXPECT_EQ(s.PaletteNumber, 1);
  EXPECT_EQ(s.Language, 0);
  EXPECT_EQ(s.SoundOn, 0);
  EXPECT_EQ(EncodeSettings(s), (std::vector<uint8_t>{3, 0, 6, 0, 1, 0, 0, 0, 0}));
}

TEST(SettingsRecord, ValuesOutOfRangeFallBackToDefaults) {
  // Board 0, colours 7, palette 9 would index outside the name and palette tables.
  SettingsState s = DecodeSettings({0, 0, 7, 0, 9, 0, 5, 0, 7});
  EXPECT_EQ(s.BoardSize, 2);
  EXPECT_EQ(s.ColourCount, 4);
  EXPECT_EQ(s.PaletteNumber, 7);
  EXPECT_EQ(s.Language, 5);  // any language other than 0 reads as English
  EXPECT_EQ(s.SoundOn, 7);   // any nonzero value is on
  s = DecodeSettings({0xFF, 0xFF, 0, 0x80, 0, 1, 1, 0, 1});
  EXPECT_EQ(s.BoardSize, 2);
  EXPECT_EQ(s.ColourCount, 4);
  EXPECT_EQ(s.PaletteNumber, 7);
}
