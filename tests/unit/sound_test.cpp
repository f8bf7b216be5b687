/*
 * Compares the speaker trace of each sound effect, text for text, with the expected tones, delays
 * and silences. Two Trace overloads run an effect and return what it printed; the type of the
 * function pointer picks between an effect that takes the sound flag and one that does not.
 */
#include "io/sound.h"
#include "settings/settings.h"
#include <gtest/gtest.h>

namespace {

// The replay host writes the speaker trace to standard output.
std::string Trace(void (*effect)(bool), bool soundOn) {
  testing::internal::CaptureStdout();
  effect(soundOn);
  return testing::internal::GetCapturedStdout();
}

// The game-over tones take no flag: they sound whatever the setting says.
std::string Trace(void (*effect)(), bool soundOn) {
  Settings.SoundOn = soundOn ? 1 : 0;
  testing::internal::CaptureStdout();
  effect();
  // Puts the global settings back to their defaults so that the flag does not leak into later
  // tests.
  Settings = SettingsState();
  return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(Sound, EffectsPlayTheirExactTones) {
  struct Case { const char* name; void (*effect)(bool); const char* trace; };
  // The mirror's step n, from 1 to 8, sounds 800 + 14 x n x n for 9 - n: step 3 gives 926 for 6.
  // The fine drops by 120 from 2080 to 1000 without silences between.
  const Case cases[] = {
      {"placement", PlacementSound, "tone 1800\ndelay 30\nsilence\n"},
      {"click", ClickSound, "tone 1400\ndelay 5\nsilence\n"},
      {"mirror", MirrorSound,
       "tone 814\ndelay 8\nsilence\ntone 856\ndelay 7\nsilence\ntone 926\ndelay 6\nsilence\n"
       "tone 1024\ndelay 5\nsilence\ntone 1150\ndelay 4\nsilence\ntone 1304\ndelay 3\nsilence\n"
       "tone 1486\ndelay 2\nsilence\ntone 1696\ndelay 1\nsilence\n"},
      {"fine", FineSound,
       "tone 2080\ndelay 6\ntone 1960\ndelay 6\ntone 1840\ndelay 6\ntone 1720\ndelay 6\ntone 1600\ndelay 6\n"
       "tone 1480\ndelay 6\ntone 1360\ndelay 6\ntone 1240\ndelay 6\ntone 1120\ndelay 6\ntone 1000\ndelay 6\n"
       "silence\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Trace(c.effect, true), c.trace) << c.name;
    EXPECT_EQ(Trace(c.effect, false), "") << c.name << " obeys the sound setting";
  }
}

TEST(Sound, GameOverTonesPlayEvenWithSoundOff) {
  // The opening part ends without a silence, so its last tone is still on when it returns; the
  // closing part silences the speaker.
  const std::string begin = "tone 900\ndelay 200\ntone 700\ndelay 200\n", end = "tone 1100\ndelay 300\nsilence\n";
  for (bool on : {true, false}) {
    EXPECT_EQ(Trace(GameOverTonesBegin, on), begin);
    EXPECT_EQ(Trace(GameOverTonesEnd, on), end);
  }
}
