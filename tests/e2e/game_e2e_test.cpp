// Games played through korvale-replay: the hand-worked score and the record it
// makes, the sound trace, the refusal's message, the pause, the mouse on the
// board's frame, the keyboard's commands and cell entry, leaving and the end
// of a deal, and the example scripts.
#include "replay_runner.h"
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>

namespace {

// Settings records: board size, colour count, palette, language, sound.
const std::vector<uint8_t> MiniFourColours = {1, 0, 4, 0, 7, 0, 1, 0, 1};
const std::vector<uint8_t> MiniSixColours = {1, 0, 6, 0, 7, 0, 1, 0, 1};
const std::vector<uint8_t> MiniSilent = {1, 0, 4, 0, 7, 0, 1, 0, 0};

const std::string Placement = "tone 1800\ndelay 30\nsilence\n";
const std::string Click = "tone 1400\ndelay 5\nsilence\n";
const std::string Mirror =
    "tone 814\ndelay 8\nsilence\ntone 856\ndelay 7\nsilence\ntone 926\ndelay 6\nsilence\n"
    "tone 1024\ndelay 5\nsilence\ntone 1150\ndelay 4\nsilence\ntone 1304\ndelay 3\nsilence\n"
    "tone 1486\ndelay 2\nsilence\ntone 1696\ndelay 1\nsilence\n";
const std::string Fine =
    "tone 2080\ndelay 6\ntone 1960\ndelay 6\ntone 1840\ndelay 6\ntone 1720\ndelay 6\ntone 1600\ndelay 6\n"
    "tone 1480\ndelay 6\ntone 1360\ndelay 6\ntone 1240\ndelay 6\ntone 1120\ndelay 6\ntone 1000\ndelay 6\nsilence\n";
const std::string GameOver = "tone 900\ndelay 200\ntone 700\ndelay 200\ntone 1100\ndelay 300\nsilence\n";

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; i++) out += text;
  return out;
}

std::string Game(const char* name, const std::vector<uint8_t>& settings) {
  std::string dir = FreshDir(name);
  WriteBytes(dir + "/KORVALE.CFG", settings);
  return dir;
}

struct Entry { std::string name; int32_t score; int16_t fourMatches, passes; uint16_t year, month, day; };

// The record at place of the list of board size and colour level in KORVALE.REC.
Entry RecordAt(const std::string& dir, int boardSize, int colourLevel, int place) {
  const std::vector<uint8_t> b = ReadBytes(dir + "/KORVALE.REC");
  const size_t at = 1188 * (boardSize - 1) + 396 * (colourLevel - 1) + 33 * (place - 1);
  if (b.size() < at + 33) return {};
  auto u16 = [&](size_t i) { return static_cast<uint16_t>(b[at + i] | b[at + i + 1] << 8); };
  Entry e;
  e.name.assign(reinterpret_cast<const char*>(&b[at + 1]), std::min<size_t>(b[at], 12));
  e.score = static_cast<int32_t>(u16(13) | static_cast<uint32_t>(u16(15)) << 16);
  e.fourMatches = static_cast<int16_t>(u16(17));
  e.passes = static_cast<int16_t>(u16(19));
  e.year = u16(21);
  e.month = u16(23);
  e.day = u16(25);
  return e;
}

bool SameRect(const Shot& a, const Shot& b, int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; y++)
    for (int x = x1; x <= x2; x++)
      if (a.At(x, y) != b.At(x, y)) return false;
  return true;
}

// A short game with six colours (colour level 3) on the smallest board, left
// with F10. Every turn's thinking time is the script's waits plus the sounds
// before the score is taken (a placement's 30 ms; a pass's 5 ms click).
//   1. (4 5 6 9) at A0 after 5 s: 9 x 10 x 110/42 x (25/30 + 1) x 1 = 432.
//   2. (6 4 9 5) at B0 after 10 s, its left on A0's right: one match,
//      9 x 50 x 110/42 x (20/30 + 1) x (1/42 + 1) = 2011.45 -> 2011.     Score 2443
//   3. (6 9 3 5) tried on A0 after 3 s: occupied, 1500 x (40/42 + 1) x (3/30 + 1)
//      = 3221.43 -> fine 3221.                                          Score -778
//      Mirrored to (6 5 3 9); paused after 4 s more (7 whole seconds before the
//      pause), placed at A1 6 s after it: 13 s, one match (A0's bottom),
//      9 x 50 x 110/42 x (17/30 + 1) x (2/42 + 1) = 1933.65 -> 1934, a quarter 483.
//                                                                       Score -295
//   4. passed after 30 s: 1500 x (39/42 + 1) x 2 = 5785.71 -> 5786.     Score -6081
//   5. (9 3 4 5) turned left and right, at B1 after 2 s: two matches (A1's right,
//      B0's bottom), 9 x 300 x 110/42 x (28/30 + 1) x (3/42 + 1) = 14648. Score 8567
const std::string HandWorkedGame =
    "random 0 0.2 0.4 0.6\nrandom 0.4 0 0.6 0.2\nrandom 0.4 0.6 0.8 0.2\n"
    "random 0.99 0.99 0.99 0.99\nrandom 0.6 0.8 0 0.2\nrandom 0 0 0 0\n"
    "key 4\n"
    "wait 5\nkey a\nkey 0\n"
    "wait 10\nkey b\nkey 0\n"
    "wait 3\nkey a\nkey 0\nshot refusal.png\nkey Space\n"
    "key m\nwait 4\nshot before-pause.png\nkey F9\nwait 100\nshot paused.png\nkey Space\n"
    "shot after-pause.png\nwait 6\nkey a\nkey 1\n"
    "wait 30\nkey p\n"
    "wait 2\nkey Left\nkey Right\nkey b\nkey 1\n"
    "shot end.png\nkey F10\n"
    "type Tester\nkey Enter\nkey Space\nkey 9\n";

}  // namespace

TEST(Game, HandWorkedScoreEntersTheRecords) {
  const std::string dir = Game("hand-worked", MiniSixColours);
  const ReplayRun run = RunReplay(dir, HandWorkedGame);
  ASSERT_EQ(run.status, 0) << run.errors;
  // Placement, placement, fine, mirror, placement, pass, two turns, placement;
  // leaving plays nothing.
  EXPECT_EQ(run.trace, Placement + Placement + Fine + Mirror + Placement + Click + Click + Click + Placement + "exit 0\n");
  const Entry e = RecordAt(dir, 1, 3, 1);
  EXPECT_EQ(e.name, "TESTER");
  EXPECT_EQ(e.score, 8567);
  EXPECT_EQ(e.fourMatches, 0);
  EXPECT_EQ(e.passes, 1);
  EXPECT_EQ(e.year * 10000 + e.month * 100 + e.day, 20000101);
  EXPECT_EQ(RecordAt(dir, 1, 3, 2).score, 0);
  const Shot end = ReadShot(dir + "/end.png");
  EXPECT_EQ(Occupied(end), "1,1 2,1 1,2 2,2");
  EXPECT_EQ(CellTop(end, 2, 2), 9);
}

TEST(Game, RefusalShowsTheFineRightAlignedInTheStrip) {
  const std::string dir = Game("refusal", MiniSixColours);
  ASSERT_EQ(RunReplay(dir, HandWorkedGame).status, 0);
  const Shot s = ReadShot(dir + "/refusal.png");
  // The strip X(340),Y(451) - X(620),Y(477) in colour 1, outlined.
  EXPECT_TRUE(s.Filled(339, 450, 619, 450, 12));
  EXPECT_TRUE(s.Filled(339, 476, 619, 476, 12));
  EXPECT_GT(s.Count(340, 451, 618, 475, 1), 6000);
  // "Fined in          points" centred on X(480) = 479: its blank run is x
  // 447..526; the fine 3,221 ends at X(522) = 521.
  EXPECT_EQ(s.Count(447, 465, 480, 474, 12), 0);
  EXPECT_GT(s.Count(481, 465, 521, 474, 12), 40);
  EXPECT_EQ(s.Count(522, 465, 526, 474, 12), 0);
  EXPECT_GT(s.Count(527, 465, 574, 474, 12), 40) << "points";
  EXPECT_GT(s.Count(383, 452, 574, 462, 12), 40) << "the message line";
  EXPECT_EQ(CellTop(s, 1, 1), 4) << "the board is unchanged";
  EXPECT_EQ(CellTop(s, 1, 2), 0);
}

TEST(Game, PauseHidesTheBoardAndRestoresItPixelForPixel) {
  struct Case { const char* display; BoardGeometry g; };
  for (const Case& c : {Case{"vga", SmallBoardVga}, Case{"ega", SmallBoardEga}}) {
    SCOPED_TRACE(c.display);
    const std::string dir = Game("pause", MiniSixColours);
    ASSERT_EQ(RunReplay(dir, std::string("display ") + c.display + "\n" + HandWorkedGame).status, 0);
    const Shot before = ReadShot(dir + "/before-pause.png"), paused = ReadShot(dir + "/paused.png"),
               after = ReadShot(dir + "/after-pause.png");
    const BoardGeometry& g = c.g;
    EXPECT_TRUE(paused.Filled(g.left + 2, g.top + 2, g.right - 2, g.bottom - 2, 10)) << "the board is hidden";
    for (int i : {0, 1}) {
      EXPECT_TRUE(paused.Filled(g.left + i, g.top + i, g.right - i, g.top + i, 12)) << "the double frame stays";
      EXPECT_TRUE(paused.Filled(g.left + i, g.bottom - i, g.right - i, g.bottom - i, 12));
      EXPECT_TRUE(paused.Filled(g.left + i, g.top + i, g.left + i, g.bottom - i, 12));
    }
    EXPECT_EQ(CellTop(before, 1, 1, g), 4);
    EXPECT_TRUE(SameRect(before, after, g.left, g.top, g.right, g.bottom)) << "the board comes back";
    EXPECT_GT(paused.Count(340, g.stripTop + 1, 618, g.stripBottom - 1, 1), 4000) << "the pause message";
    // The command bar is back and the rows the strip covered below it are background.
    EXPECT_TRUE(SameRect(before, after, 0, 0, 639, after.height - 1));
  }
}

TEST(Game, GameScreenInBothForms) {
  for (bool mouse : {false, true}) {
    SCOPED_TRACE(mouse ? "mouse" : "keyboard");
    const std::string dir = Game("screen", MiniFourColours);
    const std::string start = mouse ? "mouse on\nclick 400 260\n" : "key 4\n";
    ASSERT_EQ(RunReplay(dir, start + "shot s.png\nclose\n").status, 0);
    const Shot s = ReadShot(dir + "/s.png");
    // Boxes, strips and bars just inside their top left corners (X(340) = 339, X(470) = 469).
    EXPECT_EQ(s.At(340, 61), 10) << "new-tile box";
    EXPECT_EQ(s.At(340, 40), 11) << "its heading strip";
    EXPECT_EQ(s.At(470, 146), 11) << "records strip";
    EXPECT_EQ(s.At(340, 146), 11) << "play strip";
    EXPECT_EQ(s.At(470, 312), 10) << "fits box";
    EXPECT_EQ(s.At(340, 241), 7) << "title bar";
    EXPECT_EQ(s.At(340, 452), 11) << "command bar";
    EXPECT_TRUE(s.Filled(339, 450, 619, 450, 12)) << "its outline";
    EXPECT_GT(s.Count(380, 245, 590, 275, 10), 300) << "the stroked title";
    // The double frame and the grid.
    EXPECT_TRUE(s.Filled(20, 39, 204, 40, 12));
    EXPECT_TRUE(s.Filled(47, 41, 47, 279, 12)) << "a vertical grid line";
    // Labels round the board only without a mouse: "A" centred on (34, 34), "0" on (13, 61).
    EXPECT_EQ(s.Count(30, 30, 38, 38, 12) > 0, !mouse);
    EXPECT_EQ(s.Count(9, 57, 17, 65, 12) > 0, !mouse);
    EXPECT_EQ(s.Count(205, 57, 220, 65, 12) > 0, !mouse);
    // The turn buttons, or the arrows and the coloured key letters of the legend.
    EXPECT_EQ(s.At(346, 128), mouse ? 13 : 10);
    EXPECT_EQ(s.At(359, 456), mouse ? 13 : 11) << "the palette button";
    EXPECT_EQ(s.Count(344, 213, 352, 221, 1) > 0, !mouse) << "P in colour 1";
    EXPECT_EQ(s.Count(354, 213, 358, 221, 12) > 0, !mouse) << "the a of Pass in colour 12";
  }
}

TEST(Game, MouseClicksOnTheBoardFrame) {
  struct Case { const char* where; int x, y; const char* cells; };
  const Case cases[] = {
      {"outer left line", 20, 60, ""},
      {"outer top line", 34, 39, ""},
      {"inner left line", 21, 60, "1,1"},
      {"inner top line", 34, 40, "1,1"},
      {"vertical grid line", 47, 60, "2,1"},
      {"pixel left of a grid line", 46, 100, "2,2"},
      {"horizontal grid line", 34, 80, "1,2"},
      {"last column", 201, 60, "7,1"},
      {"pixel just inside the inner right line", 202, 60, ""},
      {"inner right line", 203, 60, ""},
      {"outer right line", 204, 60, ""},
      {"last row", 34, 278, "1,6"},
      {"pixel just inside the inner bottom line", 34, 279, ""},
      {"inner bottom line", 34, 280, ""},
      {"outer bottom line", 34, 281, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const std::string dir = Game("frame", MiniFourColours);
    const std::string script = "mouse on\nrandom 0 0 0 0\nclick 400 260\nclick " + std::to_string(c.x) + " " +
                               std::to_string(c.y) + "\nshot s.png\nclick 567 463\nkey Enter\nclick 5 5\nclick 400 359\n";
    const ReplayRun run = RunReplay(dir, script);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(Occupied(ReadShot(dir + "/s.png")), c.cells);
    EXPECT_EQ(run.trace, std::string(*c.cells ? Placement : "") + "exit 0\n") << "no fine, no other sound";
  }
}

TEST(Game, MouseButtonsAndNoKeys) {
  struct Case { const char* name; const char* clicks; const char* trace; int previewTop; };
  // The dealt tile is (4 5 6 9); the preview's top triangle shows the turns.
  const Case cases[] = {
      {"turn left", "click 360 134\n", "click", 5},
      {"turn right", "click 436 134\n", "click", 9},
      {"mirror", "click 398 212\n", "mirror", 4},
      // X(345) = 344, X(375) = 374, X(451) = 450 at 640 x 480; Y(126) = 126, Y(142) = 142.
      {"the buttons' own edges do nothing", "click 344 134\nclick 374 134\nclick 360 126\nclick 450 134\nclick 436 142\n", "", 4},
      {"just inside the edges", "click 345 127\nclick 449 141\n", "two clicks", 4},
      {"F10 is not read with a mouse", "key F10\nkey Left\n", "", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = Game("buttons", MiniFourColours);
    const std::string script = std::string("mouse on\nrandom 0 0.34 0.67 0.99\nclick 400 260\n") + c.clicks +
                               "shot s.png\nclick 567 463\nclick 400 359\n";
    const ReplayRun run = RunReplay(dir, script);
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string t = c.trace;
    const std::string sound = t == "click" ? Click : t == "two clicks" ? Click + Click : t == "mirror" ? Mirror : "";
    EXPECT_EQ(run.trace, sound + "exit 0\n");
    EXPECT_EQ(ReadShot(dir + "/s.png").At(398, 83), c.previewTop);
  }
}

TEST(Game, KeyboardCommandsAndCellEntry) {
  struct Case { const char* name; const char* keys; const char* cells; const char* trace; };
  const Case cases[] = {
      {"a letter beyond the board is ignored", "key h\nkey a\nkey 0\n", "1,1", "place"},
      {"plain D is column 4", "key d\nkey 2\n", "4,3", "place"},
      {"lower and upper case", "key C\nkey 5\n", "3,6", "place"},
      {"Esc abandons the entry without a fine", "key a\nkey Esc\nkey b\nkey 0\n", "2,1", "place"},
      // Inside the entry F9 does not pause and the right arrow does not turn.
      {"digits beyond the board's rows wait", "key g\nkey 6\nkey F9\nkey 9\nkey Right\nkey 1\n", "7,2", "place"},
      {"keys that are no command", "key x\nkey 7\nkey Enter\nkey F1\nkey Up\n", "", ""},
      {"right arrow turns", "key Right\n", "", "click"},
      {"left arrow turns", "key Left\n", "", "click"},
      {"M mirrors", "key m\n", "", "mirror"},
      {"R mirrors", "key r\n", "", "mirror"},
      {"occupied cell", "key a\nkey 0\nkey a\nkey 0\nkey Space\n", "1,1", "place fine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = Game("keys", MiniFourColours);
    const std::string script = std::string("random 0 0 0 0 0 0 0 0\nkey 4\n") + c.keys + "shot s.png\nkey F10\nkey Enter\nkey Space\nkey 9\n";
    const ReplayRun run = RunReplay(dir, script);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(Occupied(ReadShot(dir + "/s.png")), c.cells);
    const std::string t = c.trace;
    const std::string sound = t == "place" ? Placement : t == "click" ? Click : t == "mirror" ? Mirror
                            : t == "place fine" ? Placement + Fine : "";
    EXPECT_EQ(run.trace, sound + "exit 0\n");
  }
}

TEST(Game, LeavingEarlyRanksNothingAndPlaysNothing) {
  struct Case { const char* form; const char* script; };
  const Case cases[] = {
      {"keyboard", "key 4\nkey F10\nshot menu.png\nkey 9\n"},
      {"mouse", "mouse on\nclick 400 260\nclick 567 463\nshot menu.png\nclick 400 359\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    const std::string dir = Game("leave", MiniFourColours);
    const ReplayRun run = RunReplay(dir, c.script);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.trace, "exit 0\n") << "no game-over tones";
    EXPECT_EQ(RecordAt(dir, 1, 1, 1).score, 0) << "a score of 0 never enters";
    // Back at the title screen and main menu, which went on running.
    const Shot s = ReadShot(dir + "/menu.png");
    EXPECT_TRUE(s.Filled(201, 61, 260, 99, 7)) << "the title banner";
    EXPECT_EQ(CellTop(s, 1, 1), 0);
  }
}

TEST(Game, AFullDealEndsWithTheGameOverTonesEvenWithSoundOff) {
  struct Case { const char* form; std::vector<uint8_t> settings; std::string script; std::string sounds; };
  const Case cases[] = {
      // "9" ends the game-over wait without quitting; the next "9" quits.
      {"keyboard, sound off", MiniSilent, "key 4\n" + Repeat("key p\n", 42) + "shot over.png\nkey 9\nshot menu.png\nkey 9\n", ""},
      {"mouse, sound on", MiniFourColours,
       "mouse on\nclick 400 260\n" + Repeat("click 398 183\n", 42) + "shot over.png\nclick 5 5\nshot menu.png\nclick 400 359\n",
       Repeat(Click, 42)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    const std::string dir = Game("deal", c.settings);
    const ReplayRun run = RunReplay(dir, c.script);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.trace, c.sounds + GameOver + "exit 0\n");
    const Shot over = ReadShot(dir + "/over.png");
    EXPECT_GT(over.Count(340, 451, 618, 475, 1), 6000) << "the game-over strip";
    EXPECT_EQ(Occupied(over), "") << "every tile passed";
    EXPECT_TRUE(FileExists(dir + "/menu.png")) << "the program went on after the game";
    EXPECT_EQ(RecordAt(dir, 1, 1, 1).score, 0) << "a negative score never enters";
  }
}

// Busy lines: input that arrived while the program was busy, SECONDS of its
// time after the input that the last wait took, is taken by the first look
// after that time (or at once by a wait that comes first). Presses taken by
// one poll are one press; keys typed during the game-over tones are in the
// buffer when the name entry discards it.
TEST(Game, BusyLinesArriveAtTheFirstLookAfterTheirTime) {
  struct Case { const char* name; std::string input; int mirrors; const char* stored; };
  const std::string mirror = "click 398 212\n", lastPass = Repeat("key p\n", 42);
  const Case cases[] = {
      {"three presses: three mirrors", Repeat(mirror, 3), 3, nullptr},
      {"two during the first chirp: one poll", mirror + "busy 0.008 " + mirror + "busy 0.016 " + mirror, 2, nullptr},
      {"at the chirp's end: the next poll", mirror + "busy 0.036 " + mirror + "busy 0.036 " + mirror, 2, nullptr},
      {"one in each chirp", mirror + "busy 0.036 " + mirror + "busy 0.072 " + mirror, 3, nullptr},
      {"after the chirp: taken by the wait", mirror + "busy 0.037 " + mirror + "busy 0.037 " + mirror, 3, nullptr},
      {"keys during the tones: discarded", lastPass + "busy 0.06 key Space\nbusy 0.12 key q\nbusy 0.18 key r\n", 0, ""},
      {"keys after the tones: typed", lastPass + "key Space\nkey q\nkey r\n", 0, "QR"},
  };
  std::vector<uint8_t> lowest = ClearedTable();  // any score enters the list
  for (size_t at = 13; at < 12 * 33; at += 33) lowest[at + 3] = 0x80;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = Game("busy", MiniFourColours);
    WriteBytes(dir + "/KORVALE.REC", lowest);
    const std::string start = c.stored ? "key 4\n" : "mouse on\nrandom 0 0.34 0.67 0.99\nclick 400 260\n";
    const std::string end = c.stored ? "key Enter\nkey Space\nkey 9\n" : "close\n";
    const ReplayRun run = RunReplay(dir, start + c.input + end);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.Lines("tone 814").size(), static_cast<size_t>(c.mirrors));
    if (c.stored) {
      EXPECT_EQ(RecordAt(dir, 1, 1, 1).name, c.stored);
    }
  }
}

TEST(Game, PaletteKeyStepsThroughEightPalettes) {
  const std::string dir = Game("palette", MiniFourColours);
  std::string script = "key 4\nshot p0.png\nkey F2\nshot p1.png\n" + Repeat("key F2\n", 7) + "shot p8.png\nkey F10\nkey 9\n";
  ASSERT_EQ(RunReplay(dir, script).status, 0);
  const Shot p0 = ReadShot(dir + "/p0.png"), p1 = ReadShot(dir + "/p1.png"), p8 = ReadShot(dir + "/p8.png");
  EXPECT_NE(p0.colours[1], p1.colours[1]) << "Malev, then Hungary";
  for (int i = 0; i < 14; i++) EXPECT_EQ(p0.colours[i], p8.colours[i]) << i;
  EXPECT_EQ(p0.pixels, p1.pixels) << "nothing is redrawn";
}

TEST(Game, ExampleScriptsPlayWholeGamesAndLeaveEarly) {
  struct Case { const char* script; size_t placements; bool toTheEnd; const char* name; };
  const Case cases[] = {
      {"keyboard-game", 42, true, "KEYS"},
      {"mouse-game", 42, true, "MOUSE"},
      {"keyboard-leave", 3, false, "KEYS"},
      {"mouse-leave", 3, false, "MOUSE"},
  };
  const std::string examples = std::string(KORVALE_SOURCE_DIR) + "/examples/";
  std::vector<int32_t> scores;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::ifstream file(examples + c.script + ".txt");
    std::stringstream text;
    text << file.rdbuf();
    ASSERT_FALSE(text.str().empty());
    const std::string dir = Game(c.script, ReadBytes(examples + "mini.cfg"));
    const ReplayRun run = RunReplay(dir, text.str());
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.Lines("tone 1800").size(), c.placements);
    EXPECT_EQ(run.trace.find(GameOver) != std::string::npos, c.toTheEnd);
    const Entry e = RecordAt(dir, 1, 1, 1);
    EXPECT_EQ(e.name, c.name);
    scores.push_back(e.score);
  }
  // The mouse scripts play the keyboard scripts' games, with the same timing.
  ASSERT_EQ(scores.size(), 4u);
  EXPECT_GT(scores[0], 0);
  EXPECT_EQ(scores[1], scores[0]);
  // A0 after 3 s: 10 x 110/42 x (27/30 + 1) = 49.76 -> 50. B0 after 4 s, one
  // match: 50 x 110/42 x (26/30 + 1) x (1/42 + 1) = 250.28 -> 250. A1 after
  // 2 s, a pause of 60 s and 3 s, one match: 5 s, 50 x 110/42 x (25/30 + 1) x
  // (2/42 + 1) = 251.52 -> 252.
  EXPECT_EQ(scores[2], 50 + 250 + 252);
  EXPECT_EQ(scores[3], scores[2]);
}
