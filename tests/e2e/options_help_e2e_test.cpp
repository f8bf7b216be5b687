// The options screen, the language switch and the help viewer, through
// korvale-replay: option cycles, the settings file's bytes, the ways out, the
// help pages, the missing help file and the mouse form's repeated button.
#include "replay_runner.h"
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Cfg(int board, int colours, int palette, int language, int sound) {
  return {static_cast<uint8_t>(board),    0, static_cast<uint8_t>(colours),  0,
          static_cast<uint8_t>(palette),  0, static_cast<uint8_t>(language), 0,
          static_cast<uint8_t>(sound)};
}
const Bytes Defaults = Cfg(2, 4, 7, 1, 1);

// Design values in pixels of the 640 x 480 screen.
int Px(int v) { return static_cast<int>(std::lround(v * 639.0 / 640)); }
int Py(int v) { return static_cast<int>(std::lround(v * 479.0 / 480)); }
std::string Click(int x, int y) { return "click " + std::to_string(Px(x)) + " " + std::to_string(Py(y)) + "\n"; }

// The main menu's and the options screen's commands in one form.
struct Commands { std::string start, help, options, language, quit, save, leaveOptions; };
const Commands Keys = {"mouse off\n", "key 1\n", "key 2\n", "key 5\n", "key 9\n", "key 5\n", "key Esc\n"};
const Commands Clicks = {"mouse on\n",         Click(400, 161), Click(400, 194), Click(400, 293),
                         Click(400, 359),      Click(400, 320), Click(400, 360)};
const Commands& Form(bool mouse) { return mouse ? Clicks : Keys; }

std::string Dir(const std::string& name, const Bytes& settings, bool helpFiles = true) {
  std::string dir = FreshDir(name, helpFiles);
  WriteBytes(dir + "/KORVALE.CFG", settings);
  return dir;
}

bool SameScreen(const Shot& a, const Shot& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels &&
         std::equal(std::begin(a.colours), std::end(a.colours), std::begin(b.colours));
}

// How many 8-pixel character cells from X(210) the text on the row centred at
// design y reaches (0 for an empty row); text must not start left of X(210).
int TextCells(const Shot& s, int y) {
  int right = -1;
  for (int py = Py(y) - 4; py <= Py(y) + 3; py++)
    for (int x = Px(200) + 1; x < Px(600); x++)
      if (s.At(x, py) == 12) {
        EXPECT_GE(x, Px(210)) << "row " << y;
        right = std::max(right, x);
      }
  return right < 0 ? 0 : (right - Px(210)) / 8 + 1;
}

// Text pixels in the body area, inside its outline.
int BodyText(const Shot& s, int fromY = 141) { return s.Count(Px(200) + 1, fromY, Px(600) - 1, Py(380) - 1, 12); }

// ---- Options: each step shows what a start with the stepped settings shows --

struct CycleCase {
  const char* name;
  bool mouse;
  Bytes start;
  std::string actions;
  Bytes after;
};
void PrintTo(const CycleCase& c, std::ostream* os) { *os << c.name; }

class OptionCycle : public testing::TestWithParam<CycleCase> {};

TEST_P(OptionCycle, ScreenAndSavedFileShowTheNewValues) {
  const CycleCase& c = GetParam();
  const Commands& f = Form(c.mouse);
  std::string dir = Dir("cycle", c.start, false);
  ReplayRun run = RunReplay(dir, f.start + f.options + c.actions + "shot a.png\n" + f.save + f.save +
                                     f.leaveOptions + f.quit);
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(ReadBytes(dir + "/KORVALE.CFG"), c.after);
  Shot stepped = ReadShot(dir + "/a.png");

  std::string reference = Dir("cycle-reference", c.after, false);
  ASSERT_EQ(RunReplay(reference, f.start + f.options + "shot b.png\n" + f.leaveOptions + f.quit).status, 0);
  EXPECT_TRUE(SameScreen(stepped, ReadShot(reference + "/b.png")));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, OptionCycle,
    testing::Values(
        CycleCase{"BoardOneToTwo", false, Cfg(1, 4, 7, 1, 1), "key 1\n", Cfg(2, 4, 7, 1, 1)},
        CycleCase{"BoardTwoToThree", false, Cfg(2, 4, 7, 1, 1), "key 1\n", Cfg(3, 4, 7, 1, 1)},
        CycleCase{"BoardThreeToOne", false, Cfg(3, 4, 7, 1, 1), "key 1\n", Cfg(1, 4, 7, 1, 1)},
        CycleCase{"ColoursFourToFive", false, Cfg(2, 4, 7, 1, 1), "key 2\n", Cfg(2, 5, 7, 1, 1)},
        CycleCase{"ColoursFiveToSix", false, Cfg(2, 5, 7, 1, 1), "key 2\n", Cfg(2, 6, 7, 1, 1)},
        CycleCase{"ColoursSixToFour", false, Cfg(2, 6, 7, 1, 1), "key 2\n", Cfg(2, 4, 7, 1, 1)},
        CycleCase{"PaletteSevenToEight", false, Cfg(2, 4, 7, 1, 1), "key 3\n", Cfg(2, 4, 8, 1, 1)},
        // From the widest name, which fills the value band.
        CycleCase{"PaletteTwoToThree", false, Cfg(2, 4, 2, 1, 1), "key 3\n", Cfg(2, 4, 3, 1, 1)},
        CycleCase{"PaletteEightToOne", false, Cfg(2, 4, 8, 1, 1), "key 3\n", Cfg(2, 4, 1, 1, 1)},
        CycleCase{"SoundOnToOff", false, Cfg(2, 4, 7, 1, 1), "key 4\n", Cfg(2, 4, 7, 1, 0)},
        CycleCase{"SoundOffToOn", false, Cfg(2, 4, 7, 1, 0), "key 4\n", Cfg(2, 4, 7, 1, 1)},
        CycleCase{"AllFourInPortuguese", false, Cfg(1, 6, 8, 0, 0), "key 1\nkey 2\nkey 3\nkey 4\n", Cfg(2, 4, 1, 0, 1)},
        CycleCase{"FullCyclesComeBack", false, Defaults,
                  "key 1\nkey 1\nkey 1\nkey 2\nkey 2\nkey 2\nkey 4\nkey 4\n", Defaults},
        // Extended keys never act, not even with the second code of "1", "9" or Enter.
        CycleCase{"OtherKeysDoNothing", false, Defaults,
                  "key 6\nkey 7\nkey 8\nkey 0\nkey a\nkey F1\nkey PgDn\nkey ext 0x31\nkey ext 0x39\nkey ext 0x0D\n"
                  "key ext 0x1B\nkey Alt+M\n",
                  Defaults},
        CycleCase{"MouseBoard", true, Defaults, Click(400, 160), Cfg(3, 4, 7, 1, 1)},
        CycleCase{"MouseColours", true, Defaults, Click(400, 200), Cfg(2, 5, 7, 1, 1)},
        CycleCase{"MousePalette", true, Defaults, Click(400, 240), Cfg(2, 4, 8, 1, 1)},
        CycleCase{"MouseSound", true, Defaults, Click(400, 280), Cfg(2, 4, 7, 1, 0)},
        CycleCase{"MouseInPortuguese", true, Cfg(3, 6, 8, 0, 1), Click(350, 161) + Click(450, 199) + Click(400, 247),
                  Cfg(1, 4, 1, 0, 1)},
        // Button edges, the gaps between buttons, and typed keys do nothing.
        CycleCase{"MouseEdgesAndKeysDoNothing", true, Defaults,
                  Click(340, 160) + Click(460, 160) + Click(400, 152) + Click(400, 168) + Click(400, 180) +
                      Click(300, 240) + Click(500, 280) + "key 1\nkey 3\nkey Esc\n",
                  Defaults}),
    [](const testing::TestParamInfo<CycleCase>& info) { return std::string(info.param.name); });

// ---- Language switch: the file gets the language, memory keeps the rest -----

struct SwitchCase {
  const char* name;
  bool mouse;
  std::string actions;
  Bytes file;    // KORVALE.CFG afterwards
  Bytes memory;  // the settings the screen shows afterwards
};
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class LanguageSwitch : public testing::TestWithParam<SwitchCase> {};

TEST_P(LanguageSwitch, WritesOnlyTheLanguageAndRedrawsTheTitleScreen) {
  const SwitchCase& c = GetParam();
  const Commands& f = Form(c.mouse);
  std::string dir = Dir("switch", Defaults, false);
  ReplayRun run = RunReplay(dir, f.start + c.actions + "shot a.png\n" + f.quit);
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(ReadBytes(dir + "/KORVALE.CFG"), c.file);

  // A fresh start with the settings in memory draws the same title screen.
  std::string reference = Dir("switch-reference", c.memory, false);
  ASSERT_EQ(RunReplay(reference, f.start + "shot b.png\n" + f.quit).status, 0);
  EXPECT_TRUE(SameScreen(ReadShot(dir + "/a.png"), ReadShot(reference + "/b.png")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageSwitch,
    testing::Values(
        SwitchCase{"Once", false, "key 5\n", Cfg(2, 4, 7, 0, 1), Cfg(2, 4, 7, 0, 1)},
        SwitchCase{"WithoutSaving", false, "key 2\nkey 1\nkey 3\nkey Esc\nkey 5\n", Cfg(2, 4, 7, 0, 1),
                   Cfg(3, 4, 8, 0, 1)},
        SwitchCase{"AfterSaving", false, "key 2\nkey 1\nkey 5\nkey Enter\nkey 5\n", Cfg(3, 4, 7, 0, 1),
                   Cfg(3, 4, 7, 0, 1)},
        SwitchCase{"Twice", false, "key 2\nkey 2\nkey 4\nkey 9\nkey 5\nkey 5\n", Defaults, Cfg(2, 5, 7, 1, 0)},
        SwitchCase{"MouseWithoutSaving", true, Click(400, 194) + Click(400, 160) + Click(400, 360) + Click(400, 293),
                   Cfg(2, 4, 7, 0, 1), Cfg(3, 4, 7, 0, 1)}),
    [](const testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

// ---- Leaving the options screen --------------------------------------------

struct LeaveCase {
  const char* name;
  bool mouse;
  std::string leave;
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class OptionsLeave : public testing::TestWithParam<LeaveCase> {};

TEST_P(OptionsLeave, RedrawsTheMenuWhichGoesOnUntilItsOwnQuit) {
  const LeaveCase& c = GetParam();
  const Commands& f = Form(c.mouse);
  std::string dir = Dir("leave", Defaults, false);
  const std::string visit = f.start + "shot menu.png\n" + f.options + c.leave + "shot back.png\n";

  // The program is still waiting in the main menu after the options screen.
  ReplayRun waiting = RunReplay(dir, visit);
  EXPECT_EQ(waiting.status, 3);
  EXPECT_TRUE(waiting.Lines("exit").empty()) << waiting.trace;
  EXPECT_NE(waiting.errors.find("script ended while waiting for input"), std::string::npos) << waiting.errors;
  EXPECT_TRUE(SameScreen(ReadShot(dir + "/back.png"), ReadShot(dir + "/menu.png")));

  ReplayRun quit = RunReplay(dir, visit + f.quit);
  EXPECT_EQ(quit.status, 0);
  EXPECT_EQ(quit.Lines("exit"), std::vector<std::string>{"exit 0"});
  EXPECT_EQ(ReadBytes(dir + "/KORVALE.CFG"), Defaults) << "leaving does not save";
}

INSTANTIATE_TEST_SUITE_P(Ways, OptionsLeave,
                         testing::Values(LeaveCase{"Enter", false, "key Enter\n"}, LeaveCase{"Esc", false, "key Esc\n"},
                                         LeaveCase{"Nine", false, "key 9\n"},
                                         LeaveCase{"MenuButton", true, Click(400, 360)}),
                         [](const testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

// ---- Help viewer ------------------------------------------------------------

TEST(HelpViewer, PageLimitsAndIgnoredKeysRedrawNothing) {
  std::string dir = Dir("help-pages", Defaults);
  std::string script = "mouse off\nshot menu.png\nkey 1\nshot p1.png\nkey PgUp\nshot p1up.png\n"
                       "key i\nkey q\nkey Esc\nkey Space\nkey F10\nshot p1keys.png\n"
                       "key PgDn\nshot p2.png\nkey PgUp\nshot p1back.png\n";
  for (int i = 0; i < 7; i++) script += "key PgDn\n";
  script += "shot p8.png\nkey PgDn\nshot p8dn.png\nkey Enter\nshot back.png\nkey 9\n";
  ASSERT_EQ(RunReplay(dir, script).status, 0);
  auto shot = [&](const char* name) { return ReadShot(dir + "/" + name + ".png"); };
  Shot p1 = shot("p1"), p2 = shot("p2"), p8 = shot("p8");
  EXPECT_GT(BodyText(p1), 1000);
  EXPECT_GT(BodyText(p8), 100);
  EXPECT_TRUE(SameScreen(shot("p1up"), p1));
  EXPECT_TRUE(SameScreen(shot("p1keys"), p1));
  EXPECT_TRUE(SameScreen(shot("p1back"), p1));
  EXPECT_FALSE(SameScreen(p2, p1));
  EXPECT_FALSE(SameScreen(p8, p2));
  EXPECT_TRUE(SameScreen(shot("p8dn"), p8));
  EXPECT_TRUE(SameScreen(shot("back"), shot("menu")));
}

// A stored help line: each character plus its column number.
std::string StoredLine(const std::string& text) {
  std::string out;
  for (size_t k = 1; k <= text.size(); k++) out += static_cast<char>(static_cast<uint8_t>(text[k - 1]) + k);
  return out + "\r\n";
}

TEST(HelpViewer, ShowsNineteenLinesAPageOfAtMostFortySevenCharacters) {
  // Line i of page 1 holds i letters; line 20 holds 60, line 21 two.
  std::string file;
  for (int i = 1; i <= 19; i++) file += StoredLine(std::string(i, 'H'));
  file += StoredLine(std::string(60, 'H')) + StoredLine("HH");
  std::string dir = Dir("help-lines", Defaults, false);
  WriteBytes(dir + "/KORVALEI.CPT", Bytes(file.begin(), file.end()));
  ASSERT_EQ(RunReplay(dir, "key 1\nshot c1.png\nkey PgDn\nshot c2.png\nkey PgDn\nshot c3.png\nkey Enter\nkey 9\n").status, 0);
  Shot c1 = ReadShot(dir + "/c1.png"), c2 = ReadShot(dir + "/c2.png"), c3 = ReadShot(dir + "/c3.png");
  for (int i = 1; i <= 19; i++) {
    SCOPED_TRACE("line " + std::to_string(i));
    EXPECT_EQ(TextCells(c1, 140 + 12 * i), i);
    EXPECT_EQ(TextCells(c2, 140 + 12 * i), i == 1 ? 47 : i == 2 ? 2 : 0);
    EXPECT_EQ(TextCells(c3, 140 + 12 * i), 0);
  }
  EXPECT_EQ(BodyText(c3), 0);
}

struct MissingCase {
  const char* name;
  int language;
  bool mouse;
  int length;  // of "Help file not available" in the language
};
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class HelpMissing : public testing::TestWithParam<MissingCase> {};

TEST_P(HelpMissing, SaysSoWaitsAndReturns) {
  const MissingCase& c = GetParam();
  const Commands& f = Form(c.mouse);
  std::string dir = Dir("help-missing", Cfg(2, 4, 7, c.language, 1), false);
  // The wait takes a click in the mouse form (the key stays queued), a whole key otherwise.
  std::string end = c.mouse ? "key a\nshot again.png\nclick 5 5\n" : "key F1\n";
  ASSERT_EQ(RunReplay(dir, f.start + "shot menu.png\n" + f.help + "shot missing.png\n" + end + "shot back.png\n" + f.quit).status, 0);
  Shot missing = ReadShot(dir + "/missing.png");
  EXPECT_EQ(TextCells(missing, 155), c.length);
  EXPECT_EQ(BodyText(missing, Py(155) + 5), 0) << "nothing below the message";
  EXPECT_EQ(missing.Count(Px(230), Py(392), Px(570), Py(408), 13) > 0, c.mouse) << "the bottom strip's buttons";
  if (c.mouse) {
    EXPECT_TRUE(SameScreen(ReadShot(dir + "/again.png"), missing));
  }
  EXPECT_TRUE(SameScreen(ReadShot(dir + "/back.png"), ReadShot(dir + "/menu.png")));
}

INSTANTIATE_TEST_SUITE_P(Forms, HelpMissing,
                         testing::Values(MissingCase{"English", 1, false, 23}, MissingCase{"Portuguese", 0, false, 36},
                                         MissingCase{"EnglishMouse", 1, true, 23}),
                         [](const testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

TEST(HelpViewer, MousePressBesideTheButtonsRepeatsTheLastButton) {
  std::string dir = Dir("help-mouse", Defaults);
  const std::string next = Click(400, 400), last = Click(275, 400), menu = Click(525, 400);
  std::string script = "mouse on\nshot menu.png\n" + Clicks.help + "shot m1.png\n" +
                       Click(400, 250) + "shot m1b.png\n" +        // before any button: nothing
                       next + "shot m2.png\n" +                    // page 2
                       "click 100 100\nshot m3.png\n" +            // next again: page 3
                       Click(355, 400) + "shot m4.png\n" +         // on a border: next again
                       last + "shot m3b.png\n" +                   // page 3
                       "key PgDn\nkey Enter\nclick 620 470\nshot m2b.png\n" +  // keys ignored; last again
                       menu + "shot back.png\n" +
                       Clicks.help + "click 100 100\nshot v2.png\n" +  // a new visit: nothing to repeat
                       menu + Clicks.quit;
  ASSERT_EQ(RunReplay(dir, script).status, 0);
  auto shot = [&](const char* name) { return ReadShot(dir + "/" + name + ".png"); };
  Shot m1 = shot("m1"), m2 = shot("m2"), m3 = shot("m3"), m4 = shot("m4");
  EXPECT_GT(BodyText(m1), 1000);
  EXPECT_TRUE(SameScreen(shot("m1b"), m1));
  EXPECT_FALSE(SameScreen(m2, m1));
  EXPECT_FALSE(SameScreen(m3, m2));
  EXPECT_FALSE(SameScreen(m4, m3));
  EXPECT_TRUE(SameScreen(shot("m3b"), m3));
  EXPECT_TRUE(SameScreen(shot("m2b"), m2));
  EXPECT_TRUE(SameScreen(shot("back"), shot("menu")));
  EXPECT_TRUE(SameScreen(shot("v2"), m1));
}

TEST(HelpViewer, EachVisitAfterASwitchReadsTheOtherLanguagesFile) {
  // Only the Portuguese help is there.
  std::string dir = Dir("help-switch", Defaults, false);
  WriteBytes(dir + "/KORVALE.CPT", ReadBytes(std::string(KORVALE_GAME_DIR) + "/KORVALE.CPT"));
  ReplayRun run = RunReplay(dir, "key 1\nshot en1.png\nkey Enter\nkey 5\nkey 1\nshot pt.png\nkey Enter\n"
                                 "key 5\nkey 1\nshot en2.png\nkey Enter\nkey 9\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  Shot en1 = ReadShot(dir + "/en1.png"), pt = ReadShot(dir + "/pt.png");
  EXPECT_EQ(TextCells(en1, 155), 23) << "Help file not available";
  EXPECT_TRUE(SameScreen(ReadShot(dir + "/en2.png"), en1));

  // The Portuguese visit shows what a Portuguese start shows.
  std::string reference = Dir("help-switch-reference", Cfg(2, 4, 7, 0, 1));
  ASSERT_EQ(RunReplay(reference, "key 1\nshot ref.png\nkey Enter\nkey 9\n").status, 0);
  EXPECT_GT(BodyText(pt), 1000);
  EXPECT_TRUE(SameScreen(pt, ReadShot(reference + "/ref.png")));
}

}  // namespace
