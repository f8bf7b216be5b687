// The gallery from the main menu, on records files written here with the
// file's entry layout, through korvale-replay at 640 x 480.
#include "replay_runner.h"
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The design grid at 640 x 480, rounded as the program rounds it.
int X(int v) { return (2 * v * 639 + 640) / 1280; }
int Y(int v) { return (2 * v * 479 + 480) / 960; }
int RowY(int place) { return Y(132 + 20 * place); }

int32_t Get32(const Bytes& b, size_t at) {
  return static_cast<int32_t>(static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
                              static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}

void Put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

struct Row {
  std::string name;
  int32_t score;
  int16_t fours, passes;
  uint16_t year, month, day;
};

// The entry at place of the list (board size, colour level); nameLength
// other than -1 overrides the length byte.
void PutRow(Bytes& b, int size, int level, int place, const Row& r, int nameLength = -1) {
  const size_t at = 1188 * static_cast<size_t>(size - 1) + 396 * static_cast<size_t>(level - 1) +
                    33 * static_cast<size_t>(place - 1);
  b[at] = static_cast<uint8_t>(nameLength < 0 ? static_cast<int>(r.name.size()) : nameLength);
  for (size_t i = 0; i < 12; i++) b[at + 1 + i] = static_cast<uint8_t>(i < r.name.size() ? r.name[i] : ' ');
  const auto score = static_cast<uint32_t>(r.score);
  Put16(b, at + 13, static_cast<uint16_t>(score & 0xFFFF));
  Put16(b, at + 15, static_cast<uint16_t>(score >> 16));
  Put16(b, at + 17, static_cast<uint16_t>(r.fours));
  Put16(b, at + 19, static_cast<uint16_t>(r.passes));
  Put16(b, at + 21, r.year);
  Put16(b, at + 23, r.month);
  Put16(b, at + 25, r.day);
}

// Settings of board size 2, four colours (the list 2, 1), palette 7.
Bytes SettingsIn(int language) { return {2, 0, 4, 0, 7, 0, static_cast<uint8_t>(language), 0, 1}; }

// Other lists hold twelve rows each; the gallery must not show them.
void FillOtherLists(Bytes& b) {
  for (int place = 1; place <= 12; place++) {
    PutRow(b, 2, 2, place, {"OTHER", 9000 - place, 1, 1, 1999, 1, 2});
    PutRow(b, 1, 1, place, {"OTHER", 9000 - place, 1, 1, 1999, 1, 2});
  }
}

// Opens the gallery from the keyboard menu, shoots it, returns and quits.
Shot ShowGalleryOf(const std::string& dir, const Bytes& records, int language, Bytes& afterQuit) {
  WriteBytes(dir + "/KORVALE.CFG", SettingsIn(language));
  WriteBytes(dir + "/KORVALE.REC", records);
  ReplayRun run = RunReplay(dir, "key 3\nshot g.png\nkey Enter\nkey 9\n");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.Lines(), std::vector<std::string>{"exit 0"});
  afterQuit = ReadBytes(dir + "/KORVALE.REC");
  return ReadShot(dir + "/g.png");
}

// Text pixels (register 12) inside the body, from design row top to bottom
// (pixels, inclusive), clear of the body's outline.
int BodyText(const Shot& s, int top, int bottom) { return s.Count(X(200) + 1, top, X(600) - 1, bottom, 12); }

// Rows 1..rows carry text and the body holds nothing above or below them.
void ExpectRows(const Shot& s, int rows) {
  for (int place = 1; place <= rows; place++)
    EXPECT_GT(BodyText(s, RowY(place) - 4, RowY(place) + 3), 0) << "row " << place;
  EXPECT_EQ(BodyText(s, Y(140) + 1, RowY(1) - 5), 0) << "above the first row";
  EXPECT_EQ(BodyText(s, RowY(rows) + 4, Y(380) - 1), 0) << "below row " << rows;
}

// True when the 8-pixel-high text cells at (x1, row y1) and (x2, row y2),
// cells wide, hold the same pixels and some text.
bool SameText(const Shot& s, int x1, int y1, int x2, int y2, int cells) {
  int text = 0;
  for (int dy = -4; dy < 4; dy++)
    for (int dx = 0; dx < 8 * cells; dx++) {
      if (s.At(x1 + dx, y1 + dy) != s.At(x2 + dx, y2 + dy)) return false;
      text += s.At(x1 + dx, y1 + dy) == 12;
    }
  return text > 0;
}

}  // namespace

TEST(Gallery, FiveRecordsInEitherLanguage) {
  struct Case {
    int language;
    const char* date1;   // 5 March 1995
    const char* score1;  // 1234567 as ShowNumber writes it
    const char* date5;   // 9 December 2004
  };
  for (const Case& c : {Case{0, "05/03/95", "  1.234.567", "09/12/04"}, Case{1, "03/05/95", "  1,234,567", "12/09/04"}}) {
    SCOPED_TRACE(c.language == 0 ? "Portuguese" : "English");
    const std::string dir = FreshDir("gallery-five");
    // Rows 2 to 5 are named with the texts that other rows' columns must show.
    Bytes records = ClearedTable();
    FillOtherLists(records);
    PutRow(records, 2, 1, 1, {"KASPAR", 1234567, 3, 2, 1995, 3, 5});
    PutRow(records, 2, 1, 2, {c.date1, 900000, 0, 4, 1996, 7, 30});
    PutRow(records, 2, 1, 3, {c.score1, 5000, 0, 0, 1997, 1, 1});
    PutRow(records, 2, 1, 4, {c.date5, 300, 0, 0, 1998, 2, 2});
    PutRow(records, 2, 1, 5, {"3", 12, 1, 0, 2004, 12, 9});

    Bytes afterQuit;
    const Shot s = ShowGalleryOf(dir, records, c.language, afterQuit);
    ASSERT_EQ(s.height, 480);
    ExpectRows(s, 5);
    EXPECT_TRUE(SameText(s, X(530), RowY(1), X(210), RowY(2), 8)) << "the date of row 1 reads " << c.date1;
    EXPECT_TRUE(SameText(s, X(306), RowY(1), X(210), RowY(3), 11)) << "the score of row 1 reads " << c.score1;
    EXPECT_TRUE(SameText(s, X(530), RowY(5), X(210), RowY(4), 8)) << "the date of row 5 reads " << c.date5;
    EXPECT_TRUE(SameText(s, X(363) + 80, RowY(1), X(210), RowY(5), 1)) << "row 1's four-matches end in 3";
    // The headings run almost the width of the strip; the subtitle is the gallery's title.
    EXPECT_GT(s.Count(X(210), Y(120) + 1, X(226), Y(140) - 1, 12), 0) << "the first heading";
    EXPECT_GT(s.Count(X(580), Y(120) + 1, X(596), Y(140) - 1, 12), 0) << "the last heading";
    EXPECT_EQ(afterQuit, records) << "showing the gallery changes no record";
  }
}

TEST(Gallery, EmptyListShowsHeadingsOverAnEmptyBody) {
  const std::string dir = FreshDir("gallery-empty");
  Bytes records = ClearedTable();
  FillOtherLists(records);
  Bytes afterQuit;
  const Shot s = ShowGalleryOf(dir, records, 1, afterQuit);
  EXPECT_EQ(BodyText(s, Y(140) + 1, Y(380) - 1), 0);
  EXPECT_GT(s.Count(X(210), Y(120) + 1, X(226), Y(140) - 1, 12), 0) << "the headings";
  EXPECT_TRUE(s.Filled(X(200) + 1, Y(140) + 1, X(600) - 1, Y(380) - 1, 10));
}

TEST(Gallery, ImpossibleRecordsAreShownWithinTheirEntries) {
  const std::string dir = FreshDir("gallery-impossible");
  Bytes records = ClearedTable();
  // A name length of 200, scores out of order, a negative score; the list ends at place 4.
  PutRow(records, 2, 1, 1, {"ABCDEFGHIJKL", 5, 0, 0, 1995, 3, 5}, 200);
  PutRow(records, 2, 1, 2, {"B", 900, 0, 0, 1995, 3, 5});
  PutRow(records, 2, 1, 3, {"C", -7, 0, 0, 1995, 3, 5});
  PutRow(records, 2, 1, 5, {"AFTER", 100, 0, 0, 1995, 3, 5});
  Bytes afterQuit;
  const Shot s = ShowGalleryOf(dir, records, 1, afterQuit);
  ExpectRows(s, 3);
  // Twelve name cells, then blanks up to the score's digit in its last cell.
  EXPECT_EQ(s.Count(X(210) + 96, RowY(1) - 4, X(306) + 79, RowY(1) + 3, 12), 0) << "no bytes past the name";
  EXPECT_GT(s.Count(X(210), RowY(1) - 4, X(210) + 95, RowY(1) + 3, 12), 0) << "the twelve characters";
  EXPECT_EQ(afterQuit, records) << "the file's bytes are taken and written unchanged";
}

TEST(NameEntry, AGameLeftEarlyEntersTheNameAndWritesItAtOnce) {
  // One placement at A0 on the standard board with four colours, then F10.
  const std::string game = "date 1995-03-05\nkey 4\nkey a\nkey 0\nkey F10\ntype ab\nkey Enter\nshot n.png\n";
  const std::string dir = FreshDir("name-entry-game");
  // The script ends in the wait after the name: the program stops without its shutdown.
  ReplayRun run = RunReplay(dir, game);
  EXPECT_EQ(run.status, 3) << run.errors;
  const Bytes written = ReadBytes(dir + "/KORVALE.REC");
  ASSERT_EQ(written.size(), ClearedTable().size());
  const int32_t score = Get32(written, 1188 + 13);
  EXPECT_GT(score, 0);
  Bytes expected = ClearedTable();
  PutRow(expected, 2, 1, 1, {"AB", score, 0, 0, 1995, 3, 5});
  EXPECT_EQ(written, expected) << "the record is on disk as soon as its name is stored";

  const Shot s = ReadShot(dir + "/n.png");
  ExpectRows(s, 1);
  const int y = RowY(1);
  EXPECT_EQ(s.Count(X(210), y - Y(6), X(315), y + Y(6), 11), 0) << "the field has gone";
  EXPECT_GT(s.Count(X(210), y - 4, X(210) + 15, y + 3, 12), 0) << "the name";
  EXPECT_EQ(s.Count(X(210) + 16, y - 4, X(306) - 1, y + 3, 12), 0) << "nothing after the name";

  // A 9 ends the wait without quitting: the main menu waits for the next key.
  EXPECT_EQ(RunReplay(FreshDir("name-entry-game-nine"), game + "key 9\n").status, 3);
  // The shutdown writes the same bytes.
  const std::string dir2 = FreshDir("name-entry-game-quit");
  run = RunReplay(dir2, game + "key 9\nkey 9\n");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(ReadBytes(dir2 + "/KORVALE.REC"), written);
}
