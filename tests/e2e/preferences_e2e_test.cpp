// The player preferences through korvale-replay's prefer lines: the colour
// marks on the tiles, the pause when the player goes away, the keyboard's
// keys in the mouse form, the clear hints; all off, nothing changes.
#include "replay_runner.h"
#include <gtest/gtest.h>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// Settings records: board size, colour count, palette, language, sound.
const std::vector<uint8_t> MiniSixColours = {1, 0, 6, 0, 7, 0, 1, 0, 1};

std::string Game(const char* name, const std::vector<uint8_t>& settings = MiniSixColours) {
  std::string dir = FreshDir(name, true);
  WriteBytes(dir + "/KORVALE.CFG", settings);
  return dir;
}

// The marks of the tile colours 4, 5, 6, 9, 3 and 8 as the player sees them.
struct Mark { int colour; const char* rows[5]; };
const Mark Marks[6] = {
    {4, {".....", ".###.", ".###.", ".###.", "....."}},  // dot
    {5, {".###.", "#...#", "#...#", "#...#", ".###."}},  // ring
    {6, {".....", ".....", "#####", ".....", "....."}},  // bar
    {9, {"#...#", ".#.#.", "..#..", ".#.#.", "#...#"}},  // cross
    {3, {"..#..", "..#..", "#####", "..#..", "..#.."}},  // plus
    {8, {".....", "..#..", ".###.", "#####", "....."}},  // triangle
};

// The grid of the smallest board at 640 x 480 and 640 x 350.
struct Grid { const char* display; int left, top, cellHeight; };
constexpr Grid Vga = {"vga", 20, 39, 39}, Ega = {"ega", 20, 28, 28};

// The triangles' centroids of the grid square at column, row: top, right,
// bottom, left.
struct Point { int x, y; };
void Centroids(const Grid& g, int column, int row, Point out[4]) {
  const int x0 = g.left + 1 + 26 * (column - 1), x1 = x0 + 26;
  const int y0 = g.top + 1 + (g.cellHeight + 1) * (row - 1), y1 = y0 + g.cellHeight + 1;
  const int xc = x0 + 13, yc = y0 + 1 + (g.cellHeight - 1) / 2;
  const Point corners[5] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
  for (int side = 0; side < 4; side++)
    out[side] = {(xc + corners[side].x + corners[side + 1].x) / 3, (yc + corners[side].y + corners[side + 1].y) / 3};
}

// True when the shot shows colour's mark in register 12 on that colour at p.
bool ShowsMark(const Shot& s, Point p, int colour) {
  for (const Mark& m : Marks) {
    if (m.colour != colour) continue;
    for (int r = 0; r < 5; r++)
      for (int c = 0; c < 5; c++)
        if (s.At(p.x - 2 + c, p.y - 2 + r) != (m.rows[r][c] == '#' ? 12 : colour)) return false;
    return true;
  }
  return false;
}

// Two tiles of all six colours on the board, a third in the preview.
// Fractions 0, .2, .4, .6, .8, .99 deal 4, 5, 6, 9, 3, 8 with six colours.
const std::string SixColourBoard =
    "random 0 0.2 0.4 0.6\nrandom 0.8 0.99 0 0.2\nrandom 0.4 0.6 0.8 0.99\n"
    "key 4\nkey a\nkey 0\nkey c\nkey 0\nshot board.png\nkey F2\nshot f2.png\nkey F10\nkey Enter\nkey Space\nshot title.png\nkey 9\n";

TEST(Preferences, MarksOnEveryTileOnVgaAndEga) {
  for (const Grid& g : {Vga, Ega}) {
    SCOPED_TRACE(g.display);
    const std::string dir = Game("marks");
    const ReplayRun run = RunReplay(dir, std::string("display ") + g.display + "\nprefer marks on\n" + SixColourBoard);
    ASSERT_EQ(run.status, 0) << run.errors;
    const int tiles[3][5] = {{1, 4, 5, 6, 9}, {3, 3, 8, 4, 5}, {15, 6, 9, 3, 8}};  // column, then the colours
    for (const char* shot : {"board.png", "f2.png"}) {
      const Shot s = ReadShot(dir + "/" + shot);
      for (const auto& t : tiles) {
        Point p[4];
        Centroids(g, t[0], t[0] == 15 ? 2 : 1, p);
        for (int side = 0; side < 4; side++)
          EXPECT_TRUE(ShowsMark(s, p[side], t[side + 1])) << shot << " column " << t[0] << " side " << side;
      }
    }
    // The title screen's first tile: (4 5 6 9) at column 1, row 2.
    Point p[4];
    Centroids(g, 1, 2, p);
    const Shot title = ReadShot(dir + "/title.png");
    for (int side = 0; side < 4; side++) EXPECT_TRUE(ShowsMark(title, p[side], Marks[side == 3 ? 3 : side].colour));
  }
}

// The README's picture: the example script places four tiles with marks and
// clear hints in palette 1.
TEST(Preferences, ExampleScriptShowsMarksAndClearHints) {
  std::ifstream file(std::string(KORVALE_SOURCE_DIR) + "/examples/preferences.txt");
  std::stringstream text;
  text << file.rdbuf();
  const std::string dir = FreshDir("example-preferences", true);
  const ReplayRun run = RunReplay(dir, text.str());
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.Lines("tone 1800").size(), 4u);
  const Shot s = ReadShot(dir + "/game-preferences.png");
  Point p[4];
  Centroids(Vga, 2, 2, p);
  for (int side = 0; side < 4; side++) EXPECT_TRUE(ShowsMark(s, p[side], std::vector<int>{4, 6, 8, 9}[side]));
  EXPECT_EQ(s.Count(405, 173, 412, 180, 12), 64) << "the cursor in clear hints";
}

TEST(Preferences, WithoutMarksTheShotIsTheOriginal) {
  const std::string plain = Game("plain"), off = Game("off"), on = Game("on");
  ASSERT_EQ(RunReplay(plain, SixColourBoard).status, 0);
  ASSERT_EQ(RunReplay(off, "prefer marks off\n" + SixColourBoard).status, 0);
  ASSERT_EQ(RunReplay(on, "prefer marks on\n" + SixColourBoard).status, 0);
  const Shot a = ReadShot(plain + "/board.png"), b = ReadShot(off + "/board.png"), c = ReadShot(on + "/board.png");
  EXPECT_EQ(a.pixels, b.pixels);
  // The marks change only pixels of the tiles, and only to register 12.
  int changed = 0;
  for (size_t i = 0; i < a.pixels.size(); i++)
    if (a.pixels[i] != c.pixels[i]) {
      changed++;
      EXPECT_EQ(c.pixels[i], 12);
    }
  EXPECT_GT(changed, 12 * 5);
}

// WCAG's relative luminance of a 0xRRGGBB colour, and the contrast ratio.
double Luminance(uint32_t rgb) {
  auto channel = [](uint32_t v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(rgb >> 16 & 255) + 0.7152 * channel(rgb >> 8 & 255) + 0.0722 * channel(rgb & 255);
}
double Contrast(uint32_t a, uint32_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Each palette's registers as a shot of the options screen shows them.
std::vector<Shot> ShotsOfEveryPalette() {
  const std::string dir = Game("palettes");
  std::string script = "key 2\n";
  for (int p = 1; p <= 8; p++) script += "shot p" + std::to_string(p) + ".png\nkey 3\n";
  EXPECT_EQ(RunReplay(dir, script + "key 9\nkey 9\n").status, 0);
  std::vector<Shot> shots;
  // Palette 7 is the first; p1 .. p8 hold palettes 7, 8, 1, ..., 6.
  for (int p = 1; p <= 8; p++) shots.push_back(ReadShot(dir + "/p" + std::to_string((p + 1) % 8 + 1) + ".png"));
  return shots;
}

TEST(Preferences, MarksAndClearHintsContrastInEveryPalette) {
  const std::vector<Shot> palettes = ShotsOfEveryPalette();
  for (size_t p = 0; p < palettes.size(); p++) {
    SCOPED_TRACE("palette " + std::to_string(p + 1));
    const uint32_t* colours = palettes[p].colours;
    for (const Mark& m : Marks) EXPECT_GE(Contrast(colours[12], colours[m.colour]), 3.0) << "colour " << m.colour;
    EXPECT_GE(Contrast(colours[12], colours[10]), 3.0) << "clear hints on the boxes";
  }
  // Where the original's hints vanish: register 1 on the boxes' register 10.
  EXPECT_LT(Contrast(palettes[0].colours[1], palettes[0].colours[10]), 1.1);
  EXPECT_LT(Contrast(palettes[4].colours[1], palettes[4].colours[10]), 1.1);
}

TEST(Preferences, ClearHintsInPalettesOneAndFive) {
  for (uint8_t palette : {1, 5}) {
    for (bool clear : {false, true}) {
      SCOPED_TRACE("palette " + std::to_string(palette) + (clear ? " clear" : " original"));
      const std::string dir = Game("hints", {1, 0, 6, 0, palette, 0, 1, 0, 1});
      const ReplayRun run = RunReplay(dir, std::string(clear ? "prefer clear-hints on\n" : "") +
                                               "key 4\nshot hints.png\nkey b\nshot typed.png\nkey Esc\nkey F10\nkey Enter\nkey Space\nkey 9\n");
      ASSERT_EQ(run.status, 0) << run.errors;
      const Shot s = ReadShot(dir + "/hints.png"), typed = ReadShot(dir + "/typed.png");
      const int hint = clear ? 12 : 1;
      // The arrows around "Turn" at X(397),Y(135), the key letters at
      // X(346),Y(217), the cursor block at X(410),Y(177).
      EXPECT_GT(s.Count(366, 130, 374, 138, hint), 8) << "left arrow";
      EXPECT_GT(s.Count(345, 212, 354, 221, hint), 8) << "P";
      EXPECT_EQ(s.Count(405, 173, 412, 180, hint), 64) << "the cursor";
      EXPECT_EQ(s.Count(340, 120, 456, 229, 1), clear ? 0 : s.Count(340, 120, 456, 229, 1));
      if (clear) {
        EXPECT_EQ(s.Count(345, 220, 352, 220, 12), 8) << "P underlined";
        EXPECT_GE(Contrast(s.colours[12], s.colours[10]), 3.0);
        // The typed letter stands on the box's colour, the cursor in the row field.
        EXPECT_GT(typed.Count(405, 173, 412, 180, 10), 20);
        EXPECT_GT(typed.Count(405, 173, 412, 180, 12), 10);
        EXPECT_EQ(typed.Count(405, 193, 412, 200, 12), 64);
      }
    }
  }
}

// The hand-worked game's second turn with the player away for 68 s after
// 4 s: with the preference the turn pauses and the score is that of the
// game without the absence.
std::string AwayGame(bool pause) {
  return std::string(pause ? "prefer pause-when-away on\n" : "") +
         "random 0 0.2 0.4 0.6\nrandom 0.4 0 0.6 0.2\n"
         "key 4\nwait 5\nkey a\nkey 0\n"
         "wait 4\naway\nwait 68\nshot away.png\nback\nshot back.png\nkey Space\nwait 6\nkey b\nkey 0\n"
         "shot end.png\nkey F10\ntype Tester\nkey Enter\nkey Space\nkey 9\n";
}

int32_t FirstScore(const std::string& dir) {
  const std::vector<uint8_t> b = ReadBytes(dir + "/KORVALE.REC");
  // Board size 1, colour level 3, place 1: the score's two words at 13..16.
  const size_t at = 396 * 2 + 13;
  return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}

TEST(Preferences, AwayPausesTheTurnAndKeepsTheTimeAwayOut) {
  const std::string paused = Game("away"), kept = Game("kept"), ignored = Game("ignored");
  const ReplayRun run = RunReplay(paused, AwayGame(true));
  ASSERT_EQ(run.status, 0) << run.errors;
  // 432 for the first tile; the second after 10 s of thinking:
  // 9 x 50 x 110/42 x (20/30 + 1) x (1/42 + 1) = 2011.45 -> 2011.
  EXPECT_EQ(FirstScore(paused), 432 + 2011);
  for (const char* name : {"away.png", "back.png"}) {
    const Shot s = ReadShot(paused + "/" + name);
    EXPECT_TRUE(s.Filled(22, 41, 202, 279, 10)) << name << ": the board hidden";
    EXPECT_GT(s.Count(340, 451, 618, 475, 1), 4000) << name << ": the pause message";
  }
  // Without the preference the time away is thinking time.
  ASSERT_EQ(RunReplay(ignored, AwayGame(false)).status, 0);
  EXPECT_LT(FirstScore(ignored), 432 + 2011);
  EXPECT_NE(ReadShot(ignored + "/away.png").At(22 + 26, 41 + 3), 10) << "no pause";
  // The same game played without going away.
  ASSERT_EQ(RunReplay(kept, "random 0 0.2 0.4 0.6\nrandom 0.4 0 0.6 0.2\nkey 4\nwait 5\nkey a\nkey 0\n"
                            "wait 10\nkey b\nkey 0\nkey F10\ntype Tester\nkey Enter\nkey Space\nkey 9\n")
                .status,
            0);
  EXPECT_EQ(FirstScore(kept), FirstScore(paused));
}

TEST(Preferences, AwayDuringTheCellEntryPausesAndTheEntryGoesOn) {
  const std::string dir = Game("entry"), present = Game("entry-present");
  const std::string end = "key 0\nshot placed.png\nkey F10\ntype Tester\nkey Enter\nkey Space\nkey 9\n";
  const ReplayRun run = RunReplay(dir, "prefer pause-when-away on\nrandom 0 0.2 0.4 0.6\nkey 4\nwait 2\nkey a\n"
                                       "wait 1\naway\nwait 50\nshot away.png\nback\nkey Space\nwait 2\n" + end);
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(ReadShot(dir + "/away.png").Filled(22, 41, 202, 279, 10));
  // Five seconds of thinking: 9 x 10 x 110/42 x (25/30 + 1) = 432.
  EXPECT_EQ(FirstScore(dir), 432);
  // The digit typed after the pause is echoed where it always is: the
  // screen is that of the same placement without the absence.
  ASSERT_EQ(RunReplay(present, "prefer pause-when-away on\nrandom 0 0.2 0.4 0.6\nkey 4\nwait 2\nkey a\nwait 3\n" + end)
                .status, 0);
  EXPECT_EQ(ReadShot(dir + "/placed.png").pixels, ReadShot(present + "/placed.png").pixels);
}

// Each key that keys-with-mouse adds to a mouse-form screen acts as its
// button does, once; without the preference the key does nothing.
TEST(Preferences, KeysWithMouseActLikeTheirButtons) {
  struct Case { const char* name; const char* before; const char* key; const char* click; };
  const Case cases[] = {
      {"menu 1 help", "", "key 1", "click 400 160"},
      {"menu 2 options", "", "key 2", "click 400 193"},
      {"menu 3 gallery", "", "key 3", "click 400 226"},
      {"menu 4 game", "", "key 4", "click 400 259"},
      {"menu 5 language", "", "key 5", "click 400 292"},
      {"menu 9 quit", "", "key 9", "click 400 358"},
      {"gallery return", "click 400 226\n", "key Space", "click 5 5"},
      {"game F2", "click 400 259\n", "key F2", "click 393 462"},
      {"game F9", "click 400 259\n", "key F9", "click 480 462"},
      {"game F10", "click 400 259\n", "key F10", "click 567 462"},
      {"game Left", "click 400 259\n", "key Left", "click 360 134"},
      {"game Right", "click 400 259\n", "key Right", "click 436 134"},
      {"game P", "click 400 259\n", "key p", "click 398 182"},
      {"game M", "click 400 259\n", "key m", "click 398 211"},
      {"game R", "click 400 259\n", "key r", "click 398 211"},
      {"pause ends", "click 400 259\nclick 480 462\n", "key Space", "click 5 5"},
      {"help PgDn", "click 400 160\n", "key PgDn", "click 400 399"},
      {"help PgUp", "click 400 160\nclick 400 399\n", "key PgUp", "click 275 399"},
      {"help Enter", "click 400 160\n", "key Enter", "click 525 399"},
      {"options 1", "click 400 193\n", "key 1", "click 400 159"},
      {"options 2", "click 400 193\n", "key 2", "click 400 199"},
      {"options 3", "click 400 193\n", "key 3", "click 400 239"},
      {"options 4", "click 400 193\n", "key 4", "click 400 279"},
      {"options 5 save", "click 400 193\nclick 400 279\n", "key 5", "click 400 319"},
      {"options Enter", "click 400 193\n", "key Enter", "click 400 359"},
      {"options Esc", "click 400 193\n", "key Esc", "click 400 359"},
      {"options 9", "click 400 193\n", "key 9", "click 400 359"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct Run { std::string dir; ReplayRun run; };
    auto play = [&](const char* name, bool keys, const std::string& input) {
      Run r{Game(name), {}};
      r.run = RunReplay(r.dir, std::string("mouse on\nrandom 0 0.2 0.4 0.6\n") + (keys ? "prefer keys-with-mouse on\n" : "") +
                                   c.before + input + "shot s.png\nclose\n");
      return r;
    };
    const Run withKey = play("key", true, std::string(c.key) + "\n"), withClick = play("click", false, std::string(c.click) + "\n"),
              ignored = play("ignored", false, std::string(c.key) + "\n"), idle = play("idle", false, "");
    for (const Run* r : {&withKey, &withClick, &ignored, &idle}) ASSERT_EQ(r->run.status, 0) << r->run.errors;
    EXPECT_EQ(withKey.run.trace, withClick.run.trace);
    EXPECT_EQ(ignored.run.trace, idle.run.trace);
    EXPECT_EQ(ReadBytes(withKey.dir + "/KORVALE.CFG"), ReadBytes(withClick.dir + "/KORVALE.CFG"));
    const bool shown = FileExists(withClick.dir + "/s.png");
    ASSERT_EQ(FileExists(withKey.dir + "/s.png"), shown);
    if (shown) {
      const Shot k = ReadShot(withKey.dir + "/s.png"), b = ReadShot(withClick.dir + "/s.png");
      EXPECT_EQ(k.pixels, b.pixels);
      EXPECT_TRUE(std::equal(k.colours, k.colours + 16, b.colours));
      const Shot i = ReadShot(ignored.dir + "/s.png"), n = ReadShot(idle.dir + "/s.png");
      EXPECT_EQ(i.pixels, n.pixels);
      EXPECT_TRUE(std::equal(i.colours, i.colours + 16, n.colours));
      EXPECT_TRUE(k.pixels != n.pixels || !std::equal(k.colours, k.colours + 16, n.colours) ||
                  ReadBytes(withKey.dir + "/KORVALE.CFG") != ReadBytes(idle.dir + "/KORVALE.CFG"))
          << "the key acted";
    } else {
      EXPECT_TRUE(FileExists(idle.dir + "/s.png") && FileExists(ignored.dir + "/s.png")) << "the key acted";
    }
  }
}

TEST(Preferences, KeysWithMouseLeaveTheCellEntryToTheKeyboard) {
  const std::string dir = Game("entry-keys"), idle = Game("entry-idle");
  const std::string start = "mouse on\nprefer keys-with-mouse on\nrandom 0 0.2 0.4 0.6\nclick 400 259\n";
  const ReplayRun run = RunReplay(dir, start + "key a\nkey 0\nshot s.png\nclose\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(RunReplay(idle, start + "shot s.png\nclose\n").status, 0);
  EXPECT_EQ(run.trace, "exit 0\n") << "no placement";
  EXPECT_EQ(ReadShot(dir + "/s.png").pixels, ReadShot(idle + "/s.png").pixels);
}

TEST(Preferences, PreferLinesAreChecked) {
  const std::string dir = FreshDir("prefer-lines");
  for (const char* bad : {"prefer marks\n", "prefer colours on\n", "prefer marks yes\n", "prefer marks on off\n",
                          "away now\n"}) {
    SCOPED_TRACE(bad);
    const ReplayRun run = RunReplay(dir, std::string(bad) + "close\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("korvale-replay: "), std::string::npos);
  }
}

// A preference changed during a run (as on the web page) holds from the
// wait that runs its line: the title screen after the game has the marks.
TEST(Preferences, APreferLineAfterTheStartHoldsFromItsWait) {
  const std::string late = Game("late"), on = Game("late-on");
  std::string script = SixColourBoard;
  script.insert(script.find("key F10"), "prefer marks on\n");
  ASSERT_EQ(RunReplay(late, script).status, 0);
  ASSERT_EQ(RunReplay(on, "prefer marks on\n" + SixColourBoard).status, 0);
  EXPECT_NE(ReadShot(late + "/board.png").pixels, ReadShot(on + "/board.png").pixels);
  EXPECT_EQ(ReadShot(late + "/title.png").pixels, ReadShot(on + "/title.png").pixels);
}

}  // namespace
