// history.csv: its lines both ways, damaged lines, adding a game, and the
// statistics against figures worked out by hand.
#include "host/record/history.h"
#include "io/files.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

HistoryGame Game(const std::string& when, int columns, int colours, int32_t score, int rank = 0,
                 const std::string& recording = "2026-12-20_15-22-54.korvale.txt") {
  HistoryGame game;
  game.when = when;
  game.columns = columns;
  game.rows = columns - 1;
  game.colours = colours;
  game.score = score;
  game.placements = 40;
  game.passes = 3;
  game.seconds = 754;
  game.rank = rank;
  game.recording = recording;
  return game;
}

void ExpectSame(const HistoryGame& a, const HistoryGame& b) {
  EXPECT_EQ(a.when, b.when);
  EXPECT_EQ(a.columns, b.columns);
  EXPECT_EQ(a.rows, b.rows);
  EXPECT_EQ(a.colours, b.colours);
  EXPECT_EQ(a.score, b.score);
  EXPECT_EQ(a.placements, b.placements);
  EXPECT_EQ(a.passes, b.passes);
  EXPECT_EQ(a.seconds, b.seconds);
  EXPECT_EQ(a.rank, b.rank);
  EXPECT_EQ(a.recording, b.recording);
  EXPECT_EQ(a.undone, b.undone);
}

std::string FileText(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs in a fresh folder as the current one, and goes back after.
class HistoryFile : public testing::Test {
 protected:
  void SetUp() override {
    back = fs::current_path();
    char name[] = "/tmp/korvale-history-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir = name;
    fs::current_path(dir);
  }
  void TearDown() override {
    fs::current_path(back);
    fs::remove_all(dir);
  }
  fs::path back, dir;
};

}  // namespace

TEST(HistoryLines, AGameResultBecomesALineAndBack) {
  HostGame over;
  over.boardSize = 2;
  over.colourCount = 5;
  over.score = 15230;
  over.placements = 61;
  over.passes = 11;
  over.complete = true;
  over.place = 3;
  HistoryGame game = HistoryGameOf(over, {2026, 12, 20, 0}, {9, 5, 7, 99}, 1312, "2026-12-20_08-40-00.korvale.txt");
  EXPECT_EQ(HistoryHeader(), "date,board,colours,score,placements,passes,duration,rank,recording,undo\r\n");
  EXPECT_EQ(HistoryLine(game), "2026-12-20 09:05:07,9x8,5,15230,61,11,1312,3,2026-12-20_08-40-00.korvale.txt,\r\n");
  over.undone = true;
  const HistoryGame undone = HistoryGameOf(over, {2026, 12, 20, 0}, {9, 5, 7, 99}, 1312, "u.korvale.txt");
  EXPECT_EQ(HistoryLine(undone), "2026-12-20 09:05:07,9x8,5,15230,61,11,1312,3,u.korvale.txt,yes\r\n");
  const HistoryGame games[] = {game, undone, Game("1999-01-31 23:59:59", 7, 4, 0), Game("2000-02-29 00:00:00", 11, 6, -350, 12),
                               Game("2026-06-01 12:00:00", 9, 6, 2147483647, 1, "a \"quoted\", name"),
                               Game("2026-06-01 12:00:01", 7, 5, 10, 0, "")};
  std::string text = HistoryHeader();
  for (const HistoryGame& g : games) text += HistoryLine(g);
  EXPECT_NE(text.find(",\"a \"\"quoted\"\", name\",\r\n"), std::string::npos);
  const HistoryText read = ParseHistory(text);
  EXPECT_TRUE(read.damaged.empty());
  ASSERT_EQ(read.games.size(), std::size(games));
  for (size_t i = 0; i < std::size(games); i++) ExpectSame(read.games[i], games[i]);
}

TEST(HistoryLines, DamagedLinesAreSkippedByTheirNumbers) {
  const std::string good = "2026-12-20 09:05:07,9x8,5,15230,61,11,1312,3,r.korvale.txt,";
  const char* const bad[] = {
      "2026-12-20 09:05:07,9x8,5,15230,61,11,1312,3,r",             // a field short
      "2026-12-20 09:05:07,9x8,5,15230,61,11,1312,3,r,,extra",      // a field more
      "2026-12-20 9:05:07,9x8,5,15230,61,11,1312,3,r,",             // the time's digits
      "2026-13-20 09:05:07,9x8,5,15230,61,11,1312,3,r,",            // month 13
      "2026-12-20 09:05:07,9x9,5,15230,61,11,1312,3,r,",            // no board of the game
      "2026-12-20 09:05:07,9x8,7,15230,61,11,1312,3,r,",            // seven colours
      "2026-12-20 09:05:07,9x8,5,2147483648,61,11,1312,3,r,",       // beyond 32 bits
      "2026-12-20 09:05:07,9x8,5,+15,61,11,1312,3,r,",              // a sign where none is written
      "2026-12-20 09:05:07,9x8,5,15230,111,11,1312,3,r,",           // more placements than cells
      "2026-12-20 09:05:07,9x8,5,15230,61,11,-1,3,r,",              // a negative duration
      "2026-12-20 09:05:07,9x8,5,15230,61,11,1312,13,r,",           // rank 13
      "2026-12-20 09:05:07,9x8,5,15230,61,11,1312,0,r,",            // rank 0 is written empty
      "2026-12-20 09:05:07,9x8,5,15230,61,11,1312,3,r,no",          // undo is "yes" or empty
      "",                                                           // a blank line
      "garbage",
  };
  std::string text = HistoryHeader() + good + "\r\n";
  for (const char* line : bad) text += std::string(line) + "\n";  // LF alone ends a line too
  text += good + "\r\n\"2026-12-20 09:05:07\",9x8,5,1,1,1,1,,\"torn";
  const HistoryText read = ParseHistory(text);
  ASSERT_EQ(read.games.size(), 2u);
  std::vector<int> damaged;
  for (int i = 0; i < static_cast<int>(std::size(bad)); i++) damaged.push_back(3 + i);
  damaged.push_back(3 + static_cast<int>(std::size(bad)) + 1);  // the torn quote at the end
  EXPECT_EQ(read.damaged, damaged);
  EXPECT_EQ(DamagedReport({4}), "history.csv: 1 damaged line skipped (4)");
  EXPECT_EQ(DamagedReport(damaged), "history.csv: 16 damaged lines skipped (3, 4, 5, 6, 7, 8, 9, 10, 11, 12, ...)");
  EXPECT_EQ(DamagedReport({}), "");
}

TEST(HistoryLines, ColumnsAreFoundByTheHeadersNames) {
  // A later version's file: its columns in another order, one more among them.
  const HistoryText later = ParseHistory(
      "recording,notes,undo,rank,duration,passes,placements,score,colours,board,date\r\n"
      "\"r,1\",hi,yes,,60,2,30,999,6,11x10,2027-01-02 03:04:05\r\n");
  EXPECT_TRUE(later.damaged.empty());
  ASSERT_EQ(later.games.size(), 1u);
  EXPECT_EQ(later.games[0].recording, "r,1");
  EXPECT_EQ(later.games[0].score, 999);
  EXPECT_EQ(later.games[0].columns, 11);
  EXPECT_EQ(later.games[0].rank, 0);
  EXPECT_TRUE(later.games[0].undone);
  // The first version's file has no undo column: its games had none.
  const HistoryText first = ParseHistory(
      "date,board,colours,score,placements,passes,duration,rank,recording\r\n2027-01-02 03:04:05,7x6,4,5,1,1,1,,r\r\n");
  EXPECT_TRUE(first.damaged.empty());
  ASSERT_EQ(first.games.size(), 1u);
  EXPECT_FALSE(first.games[0].undone);
  // A damaged header is reported, and its lines read in this version's order,
  // or the first version's.
  const HistoryText headless =
      ParseHistory("date,board\r\n2027-01-02 03:04:05,7x6,4,5,1,1,1,,r\r\n2027-01-02 03:04:06,7x6,4,5,1,1,1,,r,yes\r\n");
  EXPECT_EQ(headless.damaged, std::vector<int>{1});
  ASSERT_EQ(headless.games.size(), 2u);
  EXPECT_TRUE(headless.games[1].undone);
  EXPECT_TRUE(ParseHistory("").games.empty());
}

TEST_F(HistoryFile, AGameIsAddedAfterTheBytesThatWereThereAndOnlyOnce) {
  const HistoryGame first = Game("2026-12-20 10:00:00", 9, 5, 500);
  ASSERT_EQ(AddToHistory(first, 1), IoOk);
  EXPECT_EQ(FileText("history.csv"), HistoryHeader() + HistoryLine(first));
  // A damaged line and a torn end stay as they were; the new line follows.
  {
    std::ofstream out("history.csv", std::ios::binary | std::ios::app);
    out << "not a game\r\nhalf a li";
  }
  // The run's second game, the same as its first to the second.
  const HistoryGame second = first;
  ASSERT_EQ(AddToHistory(second, 2), IoOk);
  const std::string both = HistoryHeader() + HistoryLine(first) + "not a game\r\nhalf a li\r\n" + HistoryLine(second);
  EXPECT_EQ(FileText("history.csv"), both);
  // The run cut short and replayed: its first two games are held already.
  ASSERT_EQ(AddToHistory(first, 1), IoOk);
  ASSERT_EQ(AddToHistory(second, 2), IoOk);
  EXPECT_EQ(FileText("history.csv"), both);
  // Another run's first game, and games of runs without a recording, are new.
  const HistoryGame other = Game("2026-12-20 10:30:00", 7, 4, 200, 1, "2026-12-20_10-20-00.korvale.txt");
  const HistoryGame unrecorded = Game("2026-12-20 10:40:00", 7, 4, 100, 0, "");
  for (const HistoryGame* game : {&other, &unrecorded, &unrecorded}) ASSERT_EQ(AddToHistory(*game, 1), IoOk);
  const std::string all = both + HistoryLine(other) + HistoryLine(unrecorded) + HistoryLine(unrecorded);
  EXPECT_EQ(FileText("history.csv"), all);
  // Nothing but the file itself is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  // A file that may not be written is left alone, with the code of why.
  fs::permissions("history.csv", fs::perms::owner_read);
  if (access("history.csv", W_OK) != 0) {
    EXPECT_EQ(AddToHistory(Game("2026-12-20 11:00:00", 7, 4, 1), 3), IoAccessDenied);
    EXPECT_EQ(FileText("history.csv"), all);
  }
}

TEST_F(HistoryFile, AFileOfALaterVersionGetsItsLinesInItsColumns) {
  // Its columns in another order, with one that this version has not.
  const std::string later = "recording,notes,date,board,colours,score,placements,passes,duration,rank,undo\r\n"
                            "r,hi,2027-01-02 03:04:05,7x6,4,5,1,1,1,,\r\n";
  {
    std::ofstream out("history.csv", std::ios::binary);
    out << later;
  }
  ASSERT_EQ(AddToHistory(Game("2027-01-02 04:00:00", 9, 5, 700, 2, "s"), 1), IoOk);
  EXPECT_EQ(FileText("history.csv"), later + "s,,2027-01-02 04:00:00,9x8,5,700,40,3,754,2,\r\n");
  EXPECT_EQ(ParseHistory(FileText("history.csv")).games.size(), 2u);
  // The first version's file, without the undo column, gets lines of its
  // nine columns (where an undo cannot be said).
  const std::string first = "date,board,colours,score,placements,passes,duration,rank,recording\r\n";
  {
    std::ofstream out("history.csv", std::ios::binary);
    out << first;
  }
  HistoryGame undone = Game("2027-01-02 05:00:00", 7, 4, 10, 0, "t");
  undone.undone = true;
  ASSERT_EQ(AddToHistory(undone, 1), IoOk);
  EXPECT_EQ(FileText("history.csv"), first + "2027-01-02 05:00:00,7x6,4,10,40,3,754,,t\r\n");
}

TEST(HistoryStatistics, PerBoardAndColourCountAsWorkedOutByHand) {
  std::vector<HistoryGame> games;
  // 9x8, 5 colours: 25 games scoring 100, 200, ..., 2500, in that order.
  // Best 2500; median the 13th, 1300; the last ten 1600..2500, mean 2050;
  // the ten before 600..1500, mean 1050: trend +1000.
  for (int i = 1; i <= 25; i++) games.push_back(Game("2026-12-20 10:00:00", 9, 5, 100 * i));
  // 7x6, 4 colours, between them: 300, 100, 200, 600: median 250, last ten
  // (all four) 300, and no game before them: no trend.
  for (const int32_t score : {300, 100, 200, 600}) games.insert(games.begin() + 3, Game("2026-12-20", 7, 4, score));
  // 11x10, 6 colours: 12 games, ten of 50 after two of 80 and -20:
  // median 50, last ten 50, the two before 30: trend +20.
  games.push_back(Game("x", 11, 6, 80));
  games.push_back(Game("x", 11, 6, -20));
  for (int i = 0; i < 10; i++) games.push_back(Game("x", 11, 6, 50));
  // 9x8, 4 colours: falling, 11 games 1100 down to 100: last ten 1000..100,
  // mean 550; the one before 1100: trend -550.
  for (int i = 11; i >= 1; i--) games.push_back(Game("x", 9, 4, 100 * i));
  // The 7x6 games came in as 600, 200, 100, 300 (each inserted before the last).
  const std::vector<std::vector<std::string>> expected = {
      {"board", "colours", "games", "best", "median", "last 10", "trend"},
      {"7x6", "4", "4", "600", "250.0", "300.0", "-"},
      {"9x8", "4", "11", "1100", "600.0", "550.0", "-550.0"},
      {"9x8", "5", "25", "2500", "1300.0", "2050.0", "+1000.0"},
      {"11x10", "6", "12", "80", "50.0", "50.0", "+20.0"},
  };
  EXPECT_EQ(StatisticsRows(HistoryCategories(games)), expected);
  EXPECT_EQ(StatisticsTable({{"board", "games"}, {"9x8", "25"}, {"11x10", "3"}}),
            "board  games\n9x8       25\n11x10      3\n");
  EXPECT_DOUBLE_EQ(Median({5, 1, 3, 2}), 2.5);
  EXPECT_DOUBLE_EQ(Mean({}), 0);
}
