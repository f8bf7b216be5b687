// The desktop's history: a first start reads the kept recordings into
// history.csv, each game played adds its line, and korvale --stats prints
// their statistics and writes their plot.
#include "desktop_harness.h"
#include "host/machine/hex.h"
#include "replay_runner.h"
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <csignal>
#include <regex>
#include <sstream>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

struct Ran {
  int status = -1;
  std::string out, err;
};

// korvale --dir dir --stats, with no display.
Ran Stats(const std::string& dir) {
  const std::string logs = FreshDir(fs::path(dir).filename().string() + "-stats");
  const std::string command = "env -u DISPLAY timeout 60 '" KORVALE_DESKTOP "' --dir '" + dir + "' --stats >'" +
                              logs + "/out' 2>'" + logs + "/err' </dev/null";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Text(logs + "/out"), Text(logs + "/err")};
}

const char Header[] = "date,board,colours,score,placements,passes,duration,rank,recording,undo\r\n";
// The header of a file of the first version, without the undo column.
const char FirstHeader[] = "date,board,colours,score,placements,passes,duration,rank,recording\r\n";

// The main menu of the keyboard form, as the replay host shows it.
Shot KeyboardMenu(const std::string& name) {
  const std::string replayDir = FreshDir(name, true);
  EXPECT_EQ(RunReplay(replayDir, "mouse on\nclick 400 326\nshot menu.png\n").status, 3);
  return ReadShot(replayDir + "/menu.png");
}

// Starts a game from the main menu and, once its screen shows, leaves it.
void PlayAndLeave(DesktopRun& run, const Shot& menu) {
  run.Keys("4");
  for (int i = 0; i < 200 && Mismatches(run.Grab(), menu) == 0; i++) Pause(0.05);
  run.Keys("F10");
  ASSERT_EQ(run.WaitForScreen(menu), 0) << "back in the main menu";
}

size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

TEST(History, AFirstStartReadsTheKeptRecordingsAndEachGameAddsItsLine) {
  SKIP_WITHOUT_XVFB();
  const std::string dir = FreshDir("history", true);
  // A kept recording of a whole game on the smallest board: the example's
  // script, with the settings it plays with as its starting file.
  fs::create_directory(dir + "/recordings");
  const std::string kept = "2000-01-01_12-00-00.korvale.txt";
  WriteBytes(dir + "/recordings/" + kept, [] {
    const std::string text = "file KORVALE.CFG " + HexOf(ReadBytes(KORVALE_SOURCE_DIR "/examples/mini.cfg")) + "\n" +
                             Text(KORVALE_SOURCE_DIR "/examples/keyboard-game.txt");
    return std::vector<uint8_t>(text.begin(), text.end());
  }());
  const Shot menu = KeyboardMenu("history-menu");
  DesktopRun run;
  ASSERT_TRUE(run.Start(dir));
  run.Click(400, 326);
  ASSERT_EQ(run.WaitForScreen(menu), 0);
  // The recording's game is in, before any game of this run.
  const std::string imported = "2000-01-01 12:05:13,7x6,4,66214,42,0,313,1," + kept + ",\r\n";
  EXPECT_EQ(Text(dir + "/history.csv"), Header + imported);
  // Two games left at once: score 0, on the default board.
  for (int game = 0; game < 2; game++) PlayAndLeave(run, menu);
  run.Close();
  ASSERT_EQ(run.WaitExit(), 0);

  std::string recording;
  for (const auto& entry : fs::directory_iterator(dir + "/recordings"))
    if (entry.path().filename() != kept) recording = entry.path().filename().string();
  const std::string text = Text(dir + "/history.csv");
  ASSERT_EQ(text.rfind(Header + imported, 0), 0u) << text;
  const std::regex played("(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d,9x8,4,0,0,0,\\d+,," + recording + ",\r\n){2}");
  EXPECT_TRUE(std::regex_match(text.substr(std::string(Header).size() + imported.size()), played)) << text;

  const Ran ran = Stats(dir);
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.err, "");
  EXPECT_EQ(ran.out, "3 games in " + dir + "/history.csv\n\n"
                     "board  colours  games   best   median  last 10  trend\n"
                     "7x6          4      1  66214  66214.0  66214.0      -\n"
                     "9x8          4      2      0      0.0      0.0      -\n\n"
                     "The plot of the scores: " + dir + "/history.svg\n");
  const std::string svg = Text(dir + "/history.svg");
  EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
  EXPECT_NE(svg.find(">7x6, 4 colours: 1 game<"), std::string::npos);
  EXPECT_NE(svg.find(">9x8, 4 colours: 2 games<"), std::string::npos);
  EXPECT_NE(svg.find("the records' lowest score: 0"), std::string::npos) << "this folder's table is clear";
}

// A run killed in its second game goes on at the next start: its first game
// is not added again, and the second once it is over.
TEST(History, AResumedRunCountsEachGameOnce) {
  SKIP_WITHOUT_XVFB();
  const std::string dir = FreshDir("history-resumed", true);
  const Shot menu = KeyboardMenu("history-resumed-menu");
  DesktopRun killed;
  ASSERT_TRUE(killed.Start(dir));
  killed.Click(400, 326);
  ASSERT_EQ(killed.WaitForScreen(menu), 0);
  PlayAndLeave(killed, menu);
  killed.Keys("4");
  for (int i = 0; i < 200 && Mismatches(killed.Grab(), menu) == 0; i++) Pause(0.05);
  Pause(0.3);
  kill(killed.game, SIGKILL);
  ASSERT_EQ(killed.WaitExit(), 128 + SIGKILL);
  const std::string first = Text(dir + "/history.csv");
  ASSERT_EQ(Lines(first), 2u) << first;

  DesktopRun resumed;
  resumed.display = killed.display;
  ASSERT_TRUE(resumed.Start(dir));
  Pause(0.5);
  resumed.Keys("F10");
  ASSERT_EQ(resumed.WaitForScreen(menu), 0) << "the resumed game left";
  resumed.Close();
  ASSERT_EQ(resumed.WaitExit(), 0);
  const std::string text = Text(dir + "/history.csv");
  ASSERT_EQ(Lines(text), 3u) << text;
  EXPECT_EQ(text.rfind(first, 0), 0u) << text;
  // The last line's recording field, the one before its empty undo field.
  const auto recordingOf = [](const std::string& lines) {
    const size_t undo = lines.rfind(','), before = lines.rfind(',', undo - 1);
    return lines.substr(before + 1, undo - before - 1);
  };
  EXPECT_EQ(recordingOf(text), recordingOf(first)) << "the second game is of the same recording";
}

TEST(History, StatsOfAHistoryMatchTheFiguresWorkedOutByHand) {
  const std::string dir = FreshDir("history-stats");
  // 9x8 with 5 colours: 100, 300, 200, 500, 400, 700, 600, 900, 800, 1000,
  // 1200, 1100. Best 1200; median (600 + 700) / 2 = 650; the last ten sum to
  // 7400: 740; the two before them, 100 and 300: 200, so the trend is +540.
  // 11x10 with 6 colours: 50 and -30: median and mean 10, no trend. The file
  // is of the first version's columns.
  std::string text = FirstHeader;
  int line = 0;
  for (const int score : {100, 300, 200, 500, 400, 700, 600, 900, 800, 1000, 1200, 1100}) {
    text += "2026-12-" + std::to_string(10 + line++) + " 20:00:00,9x8,5," + std::to_string(score) + ",50,3,600,,r\r\n";
    if (line == 3) text += "2026-12-12 20:00:00,9x8,5,one hundred,50,3,600,,r\r\n";  // line 5 of the file
  }
  text += "2026-12-30 08:00:00,11x10,6,50,80,20,1500,2,r\r\n2026-12-31 08:00:00,11x10,6,-30,70,30,1700,,r\r\n";
  WriteBytes(dir + "/history.csv", std::vector<uint8_t>(text.begin(), text.end()));
  WriteBytes(dir + "/KORVALE.REC", ClearedTable());
  const Ran ran = Stats(dir);
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.err, "korvale: history.csv: 1 damaged line skipped (5)\n");
  EXPECT_EQ(ran.out, "14 games in " + dir + "/history.csv\n\n"
                     "board  colours  games  best  median  last 10   trend\n"
                     "9x8          5     12  1200   650.0    740.0  +540.0\n"
                     "11x10        6      2    50    10.0     10.0       -\n\n"
                     "The plot of the scores: " + dir + "/history.svg\n");
  EXPECT_EQ(Text(dir + "/history.csv"), text) << "the history is only read";
  // An empty folder has no games yet, and gets no file.
  const std::string empty = FreshDir("history-empty");
  const Ran none = Stats(empty);
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, "No finished games in " + empty + "/history.csv yet.\n");
  EXPECT_TRUE(fs::is_empty(empty));
}
