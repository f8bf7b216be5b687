// Start-up, the title screen and main menu, shutdown, and the files the spine
// reads and writes, through korvale-replay.
#include "replay_runner.h"
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

const std::vector<uint8_t> DefaultSettings = {2, 0, 4, 0, 7, 0, 1, 0, 1};

// The frame of the menu screens at 640 x 480 or 640 x 350 (y in pixels).
struct Frame { int banner, subtitle, heading, body, bottom, end; };
constexpr Frame Vga = {60, 100, 120, 140, 379, 419};
constexpr Frame Ega = {44, 73, 87, 102, 276, 305};

void ExpectMenuFrame(const Shot& s, const Frame& f) {
  // Fills just inside each piece's left end (clear of any centred text), and the shared outlines.
  EXPECT_TRUE(s.Filled(201, f.banner + 1, 260, f.subtitle - 1, 7));
  EXPECT_TRUE(s.Filled(201, f.subtitle + 1, 260, f.heading - 1, 10));
  EXPECT_TRUE(s.Filled(201, f.heading + 1, 260, f.body - 1, 7));
  EXPECT_TRUE(s.Filled(201, f.body + 1, 330, f.bottom - 1, 10));
  EXPECT_TRUE(s.Filled(201, f.bottom + 1, 240, f.end - 1, 7));
  for (int y : {f.banner, f.subtitle, f.heading, f.body, f.bottom, f.end}) EXPECT_TRUE(s.Filled(200, y, 599, y, 12)) << y;
  EXPECT_TRUE(s.Filled(200, f.banner, 200, f.end, 12));
  EXPECT_TRUE(s.Filled(599, f.banner, 599, f.end, 12));
  EXPECT_GT(s.Count(270, f.banner + 1, 536, f.subtitle - 1, 10), 150) << "the stroked title";
  EXPECT_GT(s.Count(280, f.subtitle + 1, 520, f.heading - 1, 12), 50) << "the subtitle";
}

std::string Dir(const char* name) { return FreshDir(name); }

}  // namespace

TEST(Spine, FirstStartCreatesDefaultFilesAndQuitsWithZero) {
  std::string dir = Dir("first-start");
  ReplayRun run = RunReplay(dir, "key 9\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.Lines(), std::vector<std::string>{"exit 0"});
  EXPECT_EQ(ReadBytes(dir + "/KORVALE.CFG"), DefaultSettings);
  EXPECT_EQ(ReadBytes(dir + "/KORVALE.REC"), ClearedTable()) << "rewritten at every normal exit";
}

TEST(Spine, TitleScreenAndMenuInBothFormsAndCards) {
  struct Case { const char* display; bool mouse; Frame frame; };
  for (const Case& c : {Case{"vga", false, Vga}, Case{"vga", true, Vga}, Case{"ega", false, Ega}, Case{"ega", true, Ega}}) {
    SCOPED_TRACE(std::string(c.display) + (c.mouse ? " mouse" : " keys"));
    std::string dir = Dir("title");
    std::string script = std::string("display ") + c.display + (c.mouse ? "\nmouse on\n" : "\n") + "shot t.png\nclose\n";
    ASSERT_EQ(RunReplay(dir, script).status, 0);
    Shot s = ReadShot(dir + "/t.png");
    ASSERT_EQ(s.height, c.frame.end == Vga.end ? 480 : 350);
    ExpectMenuFrame(s, c.frame);
    const int body1 = c.frame.body + 1, body2 = c.frame.bottom - 1;
    if (c.mouse) {
      // Seven buttons in register 13 between X(340) and X(460), outlined.
      EXPECT_EQ(s.At(339, c.display[0] == 'v' ? 160 : 116), 12);
      EXPECT_EQ(s.At(341, c.display[0] == 'v' ? 160 : 116), 13);
      int rows = 0;
      for (int y = body1; y <= body2; y++) rows += s.At(341, y) == 13;
      EXPECT_EQ(rows, 7 * (c.display[0] == 'v' ? 15 : 11));
    } else {
      EXPECT_EQ(s.Count(201, body1, 598, body2, 13), 0) << "no buttons in the keyboard form";
      EXPECT_GT(s.Count(350, body1, 500, body2, 12), 300) << "six numbered items";
    }
  }
}

TEST(Spine, TitleTilesAndPaletteColours) {
  struct Case { const char* display; int yc, top, bottom; };
  for (Case c : {Case{"vga", 100, 85, 115}, Case{"ega", 72, 62, 83}}) {
    std::string dir = Dir("tiles");
    ASSERT_EQ(RunReplay(dir, std::string("display ") + c.display + "\nshot t.png\nclose\n").status, 0);
    Shot s = ReadShot(dir + "/t.png");
    // Tile 1 at column 1, row 2: top 4, right 5, bottom 6, left 9.
    EXPECT_EQ(s.At(34, c.top), 4) << c.display;
    EXPECT_EQ(s.At(44, c.yc), 5) << c.display;
    EXPECT_EQ(s.At(34, c.bottom), 6) << c.display;
    EXPECT_EQ(s.At(24, c.yc), 9) << c.display;
    EXPECT_EQ(s.At(21, c.yc), 12) << "the cell's edge is outlined";
    // Palette 7 (the default): register 4 holds EGA 14, 12 holds 8; 14 and 15 keep 62 and 63.
    EXPECT_EQ(s.colours[0], 0xAAAAAAu);
    EXPECT_EQ(s.colours[4], 0xAAAA55u);
    EXPECT_EQ(s.colours[12], 0x000055u);
    EXPECT_EQ(s.colours[14], 0xFFFF55u);
    EXPECT_EQ(s.colours[15], 0xFFFFFFu);
  }
}

TEST(Spine, SettingsFileChoosesPaletteAndLanguage) {
  std::string dir = Dir("settings");
  WriteBytes(dir + "/KORVALE.CFG", {3, 0, 6, 0, 1, 0, 0, 0, 0});
  ASSERT_EQ(RunReplay(dir, "display none\nkey Enter\n").Lines("console"),
            std::vector<std::string>{"console KORVALE - erro ao inicializar gráfico: -2"});
  ASSERT_EQ(RunReplay(dir, "shot t.png\nclose\n").status, 0);
  Shot s = ReadShot(dir + "/t.png");
  EXPECT_EQ(s.colours[1], 0xFFFFFFu) << "palette 1 gives register 1 EGA 63";
  EXPECT_EQ(ReadBytes(dir + "/KORVALE.CFG"), (std::vector<uint8_t>{3, 0, 6, 0, 1, 0, 0, 0, 0}))
      << "settings are not written at shutdown";
}

TEST(Spine, SettingsOutOfRangeStartWithTheDefaults) {
  std::string dir = Dir("settings-range");
  const std::vector<uint8_t> odd = {9, 0, 1, 0, 0, 0, 7, 0, 3};  // board 9, 1 colour, palette 0
  WriteBytes(dir + "/KORVALE.CFG", odd);
  ASSERT_EQ(RunReplay(dir, "shot odd.png\nkey 4\nkey F10\nkey 9\n").status, 0);
  std::string reference = Dir("settings-defaults");
  ASSERT_EQ(RunReplay(reference, "shot default.png\nkey 9\n").status, 0);
  Shot a = ReadShot(dir + "/odd.png"), b = ReadShot(reference + "/default.png");
  EXPECT_EQ(a.pixels, b.pixels) << "board 2 and four colours in force";
  EXPECT_TRUE(std::equal(a.colours, a.colours + 16, b.colours)) << "palette 7 in force";
  EXPECT_EQ(ReadBytes(dir + "/KORVALE.CFG"), odd) << "the file is only written by Save and the switch";
}

TEST(Spine, NoGraphicsCardReportsAndWaitsForAKey) {
  std::string dir = Dir("no-card");
  ReplayRun run = RunReplay(dir, "display none\nkey x\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.Lines(), (std::vector<std::string>{"console KORVALE - graph initialization error: -2", "exit 0"}));
  EXPECT_EQ(RunReplay(dir, "display none\n").status, 3) << "it waits for the key";
  EXPECT_FALSE(FileExists(dir + "/KORVALE.REC")) << "nothing past the failure runs";
}

TEST(Spine, MouseMenuButtonsUseStrictEdges) {
  // "Termina" / "Quit": X(340)..X(460) = 339..459, Y(351)..Y(367) = 350..366 at 640 x 480.
  struct Case { int x, y; bool quits; };
  const Case cases[] = {{339, 358, false}, {459, 358, false}, {400, 350, false}, {400, 366, false},
                        {340, 351, true},  {458, 365, true},  {400, 358, true}};
  for (const Case& c : cases) {
    std::string dir = Dir("edges");
    ReplayRun run = RunReplay(dir, "mouse on\nkey 9\nclick " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n");
    EXPECT_EQ(run.status, c.quits ? 0 : 3) << c.x << "," << c.y;
  }
}

TEST(Spine, MouseOffDiscardsWaitingKeysAndSwitchesToKeys) {
  std::string dir = Dir("mouse-off");
  // The queued 9 never acts: the mouse form does not read keys, and mouse off discards them.
  ReplayRun run = RunReplay(dir, "mouse on\nkey 9\nclick 400 326\nshot t.png\nkey 9\n");
  EXPECT_EQ(run.status, 0);
  ASSERT_TRUE(FileExists(dir + "/t.png"));
  Shot s = ReadShot(dir + "/t.png");
  EXPECT_EQ(s.Count(201, 141, 598, 378, 13), 0) << "the keyboard form after mouse off";
}

TEST(Spine, ExtendedKeyCodesActAsDigits) {
  std::string dir = Dir("alt");
  // Alt+N's second code is 31h, "1": the help (returning at once) and no quit; F10 (44h) does nothing.
  EXPECT_EQ(RunReplay(dir, "key Alt+N\nkey F10\nkey a\n").status, 3);
  EXPECT_EQ(RunReplay(dir, "key Alt+N\nkey F10\nkey a\nkey 9\n").status, 0);
}

TEST(Spine, ClosingTheWindowRunsTheShutdown) {
  std::string dir = Dir("close");
  ReplayRun run = RunReplay(dir, "key 1\nclose\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadBytes(dir + "/KORVALE.REC"), ClearedTable());
  EXPECT_EQ(RunReplay(dir, "").status, 3) << "a script that runs out stops the program";
}

TEST(Spine, RecordsFileLengths) {
  std::string dir = Dir("records-files");
  std::vector<uint8_t> table = ClearedTable();
  table[1] = 'Z';  // a name byte that must survive a load and save
  std::vector<uint8_t> longer = table;
  longer.insert(longer.end(), {1, 2, 3, 4, 5});
  WriteBytes(dir + "/KORVALE.REC", longer);
  ASSERT_EQ(RunReplay(dir, "key 9\n").status, 0);
  EXPECT_EQ(ReadBytes(dir + "/KORVALE.REC"), longer) << "loaded unchanged, tail kept";

  std::vector<uint8_t> shorter(table.begin(), table.end() - 1);
  WriteBytes(dir + "/KORVALE.REC", shorter);
  RunReplay(dir, "shot t.png\n");  // stops at the menu without shutdown
  EXPECT_EQ(ReadBytes(dir + "/KORVALE.REC").size(), 0u) << "a short file is cleared at start-up";
  ASSERT_EQ(RunReplay(dir, "key 9\n").status, 0);
  EXPECT_EQ(ReadBytes(dir + "/KORVALE.REC"), ClearedTable());
}

TEST(Spine, FileFailuresEndWithTheRuntimeErrorReport) {
  std::string dir = Dir("fatal");
  WriteBytes(dir + "/KORVALE.CFG", {2, 0, 4, 0, 7, 0, 1, 0});
  ReplayRun run = RunReplay(dir, "key 9\n");
  EXPECT_EQ(run.status, 100);
  EXPECT_EQ(run.errors, "Runtime error 100: disk read error (KORVALE.CFG)\n");
  EXPECT_EQ(ReadBytes(dir + "/KORVALE.CFG").size(), 8u) << "the short file is left alone";
  EXPECT_FALSE(FileExists(dir + "/KORVALE.REC"));
}

TEST(Spine, AFolderNamedLikeAFileIsNoFile) {
  std::string dir = Dir("folder");
  std::filesystem::create_directory(dir + "/KORVALEI.CPT");
  // The help viewer reports its file missing and waits for a key; the program goes on.
  ReplayRun run = RunReplay(dir, "key 1\nkey x\nkey 9\n");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
}

TEST(Spine, AShotWithoutAScreenSaysSo) {
  std::string dir = Dir("no-screen");
  ReplayRun run = RunReplay(dir, "display none\nshot s.png\nkey x\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.errors, "korvale-replay: 2: there is no screen\n");
  EXPECT_FALSE(FileExists(dir + "/s.png"));
}

TEST(Spine, ReplayScriptErrorsAreReported) {
  std::string dir = Dir("script-errors");
  struct Case { const char* script; int line; };
  const Case cases[] = {{"frobnicate\n", 1},       {"key Hyper\n", 1},           {"random 1.5\n", 1},
                        {"click 10\n", 1},          {"clock 25:00:00.00\n", 1},   {"clock 12:00:00.5\n", 1},
                        {"date 2001-02-31\n", 1},   {"wait inf\n", 1},            {"wait 1e3\n", 1},
                        {"key €\n", 1},             {"type ab€\n", 1},            {"key 4\nmouse on\n", 2},
                        {"busy key a\n", 1},       {"busy 1e3 key a\n", 1},     {"busy 0.5\n", 1},
                        {"busy 0.5 wait 1\n", 1},  {"busy 0 busy 0 key a\n", 1}, {"key 4\nbusy 0 key Hyper\n", 2}};
  for (const Case& c : cases) {
    ReplayRun run = RunReplay(dir, c.script);
    EXPECT_EQ(run.status, 2) << c.script;
    EXPECT_NE(run.errors.find("korvale-replay: " + std::to_string(c.line) + ": "), std::string::npos) << c.script;
  }
}
