// The record check and the name entry, checked on the bytes of KORVALE.REC.
// The expected bytes are built here from the file's entry layout, apart from
// the program's own encoder.
#include "game/board.h"
#include "game/scoring.h"
#include "host/replay/replay.h"
#include "io/input.h"
#include "io/platform.h"
#include "records/gallery.h"
#include "records/ranking.h"
#include "records/records.h"
#include "screen/graph/font8x8.h"
#include "screen/graph/graph.h"
#include "screen/layout.h"
#include "screen/menuscreen.h"
#include "settings/settings.h"
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---- The file's layout --------------------------------------------------------

constexpr size_t EntryBytes = 33;
using Bytes = std::vector<uint8_t>;

size_t EntryOffset(int size, int level, int place) {
  return 1188 * static_cast<size_t>(size - 1) + 396 * static_cast<size_t>(level - 1) +
         EntryBytes * static_cast<size_t>(place - 1);
}

void Put16(Bytes& f, size_t at, uint16_t v) {
  f[at] = static_cast<uint8_t>(v & 0xFF);
  f[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(Bytes& f, size_t at, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  Put16(f, at, static_cast<uint16_t>(u & 0xFFFF));
  Put16(f, at + 2, static_cast<uint16_t>(u >> 16));
}

int32_t Get32(const Bytes& f, size_t at) {
  return static_cast<int32_t>(static_cast<uint32_t>(f[at]) | static_cast<uint32_t>(f[at + 1]) << 8 |
                              static_cast<uint32_t>(f[at + 2]) << 16 | static_cast<uint32_t>(f[at + 3]) << 24);
}

// 108 cleared entries whose reserved words carry the entry's number, so that
// a moved or overwritten block shows.
Bytes ClearedFile() {
  Bytes f(RecordTableBytes, 0);
  for (size_t n = 0; n < 108; n++) {
    const size_t at = n * EntryBytes;
    f[at] = 12;
    std::fill(f.begin() + static_cast<long>(at + 1), f.begin() + static_cast<long>(at + 13), ' ');
    for (size_t w = 0; w < 3; w++) Put16(f, at + 27 + 2 * w, static_cast<uint16_t>(0xA000 + 4 * n + w));
  }
  return f;
}

// A filled entry "P<place>" whose name bytes after the name hold a letter of
// its own, and whose numbers and date tell it apart from its neighbours.
void PutEntry(Bytes& f, int size, int level, int place, int32_t score) {
  const size_t at = EntryOffset(size, level, place);
  const std::string name = "P" + std::to_string(place);
  f[at] = static_cast<uint8_t>(name.size());
  for (size_t i = 0; i < 12; i++)
    f[at + 1 + i] = static_cast<uint8_t>(i < name.size() ? name[i] : 'a' + (at / EntryBytes) % 26);
  Put32(f, at + 13, score);
  Put16(f, at + 17, static_cast<uint16_t>(place));
  Put16(f, at + 19, static_cast<uint16_t>(2 * place));
  Put16(f, at + 21, static_cast<uint16_t>(1990 + place));
  Put16(f, at + 23, static_cast<uint16_t>(place));
  Put16(f, at + 25, static_cast<uint16_t>(10 + place));
}

// The current list (size, level) holds scores; other lists hold a few
// entries of their own.
Bytes FileWithList(int size, int level, const std::vector<int32_t>& scores) {
  Bytes f = ClearedFile();
  for (int s = 1; s <= 3; s++)
    for (int c = 1; c <= 3; c++)
      if (s != size || c != level)
        for (int place = 1; place <= s + c; place++) PutEntry(f, s, c, place, 5000 - 100 * place);
  for (size_t i = 0; i < scores.size(); i++) PutEntry(f, size, level, static_cast<int>(i) + 1, scores[i]);
  return f;
}

// The file after a record at place: the entries from place on move down a
// block, the one at place 12 falls out; the new entry has an empty name and
// keeps the name bytes and reserved words of its slot.
Bytes WithNewEntry(Bytes f, int size, int level, int place, int32_t score, int16_t fours, int16_t passes,
                   ClockDate date) {
  for (int j = 12; j > place; j--) {
    auto from = f.begin() + static_cast<long>(EntryOffset(size, level, j - 1));
    std::copy(from, from + EntryBytes, f.begin() + static_cast<long>(EntryOffset(size, level, j)));
  }
  const size_t at = EntryOffset(size, level, place);
  f[at] = 0;
  Put32(f, at + 13, score);
  Put16(f, at + 17, static_cast<uint16_t>(fours));
  Put16(f, at + 19, static_cast<uint16_t>(passes));
  Put16(f, at + 21, date.year);
  Put16(f, at + 23, date.month);
  Put16(f, at + 25, date.day);
  return f;
}

// Where two files first differ, named by list, place and byte; "" when equal.
std::string FirstDifference(const Bytes& got, const Bytes& wanted) {
  for (size_t i = 0; i < got.size() && i < wanted.size(); i++)
    if (got[i] != wanted[i]) {
      const size_t entry = i / EntryBytes;
      return "byte " + std::to_string(i) + " (board size " + std::to_string(entry / 36 + 1) + ", colour level " +
             std::to_string(entry / 12 % 3 + 1) + ", place " + std::to_string(entry % 12 + 1) + ", byte " +
             std::to_string(i % EntryBytes) + "): " + std::to_string(got[i]) + ", wanted " + std::to_string(wanted[i]);
    }
  return got.size() == wanted.size() ? ""
                                     : std::to_string(got.size()) + " bytes, wanted " + std::to_string(wanted.size());
}

const std::vector<int32_t> FullList = {1200, 1100, 1000, 900, 800, 700, 600, 500, 400, 300, 200, 100};

// ---- The record check ---------------------------------------------------------

void GameEndsWith(int size, int level, int32_t score, int16_t fours, int16_t passes) {
  Settings = SettingsState();
  Settings.BoardSize = static_cast<int16_t>(size);
  Settings.ColourCount = static_cast<int16_t>(level + 3);
  Settings.ColourLevel = static_cast<int16_t>(level);
  Scoring.Score = score;
  Board.Counters = GameCounters();
  Board.Counters.Fits[4] = fours;
  Board.Counters.Passed = passes;
}

struct RankCase {
  const char* what;
  std::vector<int32_t> list;  // the scores of the current list in the file
  int32_t bestBefore;         // the combination's MatchBest before the check
  int32_t score;
  int place;  // where the score enters, 0 when it does not
  int32_t bestAfter;
};

const RankCase RankCases[] = {
    {"the first score enters an empty list at the top", {}, 0, 500, 1, 500},
    {"a score equal to place 5 goes above it", {900, 800, 700, 600, 500, 400}, 0, 500, 5, 500},
    {"a score between two enters below the higher", {900, 800, 700}, 0, 750, 3, 750},
    {"a score above all enters first", FullList, 1200, 5000, 1, 5000},
    {"a score equal to place 12 of a full list replaces it", FullList, 0, 100, 12, 100},
    {"a lower score does not enter but raises the match best", FullList, 40, 99, 0, 99},
    {"the match best never falls", {900}, 2000, 950, 1, 2000},
    {"a score of 0 changes nothing", {900}, 700, 0, 0, 700},
    {"a score of 0 does not enter an empty list", {}, 0, 0, 0, 0},
    {"a negative score enters no empty slot and leaves the match best at 0", {300}, 0, -5, 0, 0},
    {"a negative score does not enter a full list", FullList, 0, -5, 0, 0},
    {"a stored negative score is passed by a higher negative one", {500, -20}, 0, -10, 2, 0},
    {"scores out of order: the first place not above is taken", {100, 500}, 0, 300, 1, 300},
    {"the greatest score equals the greatest stored", {INT32_MAX}, 0, INT32_MAX, 1, INT32_MAX},
};

TEST(CheckRecord, RanksIntoTheCurrentList) {
  const int size = 3, level = 2;
  for (const RankCase& c : RankCases) {
    SCOPED_TRACE(c.what);
    const Bytes before = FileWithList(size, level, c.list);
    Records = RecordsState();
    DecodeRecordTable(before);
    Records.MatchBest[size - 1][level - 1] = c.bestBefore;
    Records.NewEntryPlace = 7;
    GameEndsWith(size, level, c.score, 4, 9);

    EXPECT_EQ(CheckRecord(), c.place != 0);
    EXPECT_EQ(Records.MatchBest[size - 1][level - 1], c.bestAfter);
    EXPECT_EQ(Records.NewEntryPlace, c.place != 0 ? c.place : 7);
    const Bytes expected =
        c.place != 0 ? WithNewEntry(before, size, level, c.place, c.score, 4, 9, GetClockDate()) : before;
    EXPECT_EQ(FirstDifference(EncodeRecordTable(), expected), "");
  }
}

TEST(CheckRecord, EachCombinationScoresIntoItsOwnListAndBest) {
  for (int size = 1; size <= 3; size++)
    for (int level = 1; level <= 3; level++) {
      SCOPED_TRACE("board size " + std::to_string(size) + ", colour level " + std::to_string(level));
      const Bytes before = FileWithList(size, level, {900, 800, 700, 600, 500, 400, 300});
      Records = RecordsState();
      DecodeRecordTable(before);
      const int32_t score = 650 + 10 * size + level;
      GameEndsWith(size, level, score, static_cast<int16_t>(size), static_cast<int16_t>(level));

      ASSERT_TRUE(CheckRecord());
      EXPECT_EQ(Records.NewEntryPlace, 4);
      const Bytes after = EncodeRecordTable();
      EXPECT_EQ(FirstDifference(after, WithNewEntry(before, size, level, 4, score, static_cast<int16_t>(size),
                                                    static_cast<int16_t>(level), GetClockDate())),
                "");
      EXPECT_EQ(Get32(after, 1188 * (size - 1) + 396 * (level - 1) + 3 * 33 + 13), score);
      for (int s = 1; s <= 3; s++)
        for (int c = 1; c <= 3; c++)
          EXPECT_EQ(Records.MatchBest[s - 1][c - 1], s == size && c == level ? score : 0);
    }
}

// ---- The name entry -------------------------------------------------------------
// Each case runs the program's start-up and the end of a game in a child
// process, on a replay script whose lines run inside the waits; the script's
// end stops that process. The parent then reads what the name entry wrote.

constexpr int FieldSize = 2, FieldLevel = 1;  // the list of the default settings
constexpr int16_t GameFours = 3, GamePasses = 7;
const ClockDate ScriptDate = {1995, 3, 5, 0};
const std::string ScriptDateLine = "date 1995-03-05\n";

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  _exit(1);
}

// Start-up as the program runs it, then a game that ends with score: the
// title screen, the record check, the gallery and the name entry.
void RunGameEnd(const std::string& dir, const std::string& script, int32_t score, bool readOneKeyFirst) {
  if (chdir(dir.c_str()) != 0) Fail("no folder " + dir);
  ReplayScript parsed;
  if (!ParseReplayScript(ScriptDateLine + script + "\n", parsed).empty()) Fail("unreadable script");
  StartReplay(std::move(parsed));
  Input = InputState();
  StartUp();
  // Keys typed during the game that it did not read.
  if (readOneKeyFirst) ReadKeyCode();
  GameEndsWith(FieldSize, FieldLevel, score, GameFours, GamePasses);
  DrawTitleTiles();
  DrawTitleScreen();
  if (!CheckRecord()) Fail("the score did not enter");
  ShowGallery();
  EnterName();
}

// Compares the name row with text drawn from X(210) on row y: cells holds one
// character per cell (blank: none); the first fieldCells cells lie on the
// field's colour 11, the others on the body's colour 10. Empty when it matches.
std::string RowDifference(int y, const std::string& cells, int fieldCells) {
  for (int cell = 0; cell < static_cast<int>(cells.size()); cell++) {
    const uint8_t* glyph = Font8x8[static_cast<uint8_t>(cells[static_cast<size_t>(cell)])];
    for (int row = 0; row < 8; row++)
      for (int col = 0; col < 8; col++) {
        const int x = X(210) + 8 * cell + col;
        const int want = glyph[row] & (0x80 >> col) ? 12 : cell < fieldCells ? 11 : 10;
        const int got = GetPixel(x, y - 4 + row);
        if (got != want)
          return "cell " + std::to_string(cell) + " '" + cells.substr(static_cast<size_t>(cell), 1) + "' at (" +
                 std::to_string(x) + ", " + std::to_string(y - 4 + row) + "): register " + std::to_string(got) +
                 ", wanted " + std::to_string(want);
      }
  }
  return "";
}

// A fresh folder of the test's own beside the built game.
std::string TestDir(const std::string& test) {
  const fs::path dir = fs::path(KORVALE_GAME_DIR).parent_path() / ("records-test-" + test);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

Bytes ReadFileBytes(const std::string& path) {
  Bytes bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
  }
  return bytes;
}

void WriteFileBytes(const std::string& path, const Bytes& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

struct NameCase {
  const char* what;
  std::vector<int32_t> list;  // the current list in the file
  int32_t score;
  int place;           // where the score enters
  const char* script;  // after the date line
  std::string stored;  // the name the file must hold
  bool readOneKeyFirst = false;
};

const NameCase NameCases[] = {
    {"a and b store AB", {}, 500, 1, "type ab\nkey Enter\nkey 9", "AB"},
    {"a thirteenth character is refused", {900}, 900, 1, "type abcdefghijklm\nkey Enter\nkey 9", "ABCDEFGHIJKL"},
    {"characters outside 20h..7Ah are refused", {900, 800}, 850, 2,
     "type a{|}~ç\nkey 0x7F\nkey 0xE1\nkey 0x1F\nkey Tab\nkey Ctrl+A\ntype b\nkey Enter\nkey 9", "AB"},
    {"the ends of the range are taken", {}, 500, 1, "type  `_z9\nkey Enter\nkey 9", " `_Z9"},
    {"Enter on an empty field stores an empty name", {900}, 100, 2, "key Enter\nkey 9", ""},
    {"Backspace on an empty field and extended keys change nothing", {}, 500, 1,
     "key Backspace\nkey Left\nkey F10\nkey Up\nkey ext 0x0D\nkey Alt+A\ntype c\nkey Backspace\nkey Backspace\n"
     "type de\nkey Enter\nkey 9",
     "DE"},
    {"Esc empties the field and typing starts again", {}, 500, 1, "type abc\nkey Esc\ntype xy\nkey Enter\nkey 9",
     "XY"},
    {"a record at place 12 of a full list", FullList, 100, 12, "type zz\nkey Enter\nkey 9", "ZZ"},
    {"keys left from the game are dropped", {}, 500, 1, "type qwe\ntype ab\nkey Enter\nkey 9", "AB", true},
    {"with a mouse a click ends the last wait", {}, 500, 1, "mouse on\ntype ab\nkey Enter\nclick 5 5", "AB"},
    {"with a mouse a key ends the last wait and is read", {}, 500, 1, "mouse on\ntype ab\nkey Enter\nkey 9", "AB"},
};

// The child's part: the name entry on the case's keys, then what it leaves
// in memory and on the screen.
[[noreturn]] void TypeName(const std::string& dir, const NameCase& c) {
  RunGameEnd(dir, c.script, c.score, c.readOneKeyFirst);
  if (NameEntry.NameBuffer != c.stored) Fail("typed " + NameEntry.NameBuffer);
  if (Input.LastKey != 1) Fail("LastKey " + std::to_string(Input.LastKey));
  if (ConsoleKeyPressed()) Fail("the key that ended the wait is still there");
  // The field has given way to the name in colour 12 on the body.
  const int y = Y(132 + 20 * c.place);
  const std::string difference = RowDifference(y, c.stored + std::string(13 - c.stored.size(), ' '), 0);
  if (!difference.empty()) Fail(difference);
  for (int py = y - Y(6); py <= y + Y(6); py++)
    for (int px = X(210); px <= X(315); px++)
      if (GetPixel(px, py) == 11) Fail("the field shows at " + std::to_string(px) + ", " + std::to_string(py));
  std::exit(0);
}

TEST(EnterName, StoresTheTypedNameAndWritesTheTable) {
  const std::string tail = "TAIL";
  for (const NameCase& c : NameCases) {
    SCOPED_TRACE(c.what);
    const std::string dir = TestDir("name-entry");
    Bytes before = FileWithList(FieldSize, FieldLevel, c.list);
    Bytes file = before;
    file.insert(file.end(), tail.begin(), tail.end());
    WriteFileBytes(dir + "/KORVALE.REC", file);

    EXPECT_EXIT(TypeName(dir, c), ::testing::ExitedWithCode(0), "");

    Bytes expected = WithNewEntry(before, FieldSize, FieldLevel, c.place, c.score, GameFours, GamePasses, ScriptDate);
    const size_t at = EntryOffset(FieldSize, FieldLevel, c.place);
    expected[at] = static_cast<uint8_t>(c.stored.size());
    std::copy(c.stored.begin(), c.stored.end(), expected.begin() + static_cast<long>(at + 1));
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(FirstDifference(ReadFileBytes(dir + "/KORVALE.REC"), expected), "");
    fs::remove_all(dir);
  }
}

// The field as it stands while the name entry waits for the next key: the
// script ends there, and the screen is compared.
struct FieldCase {
  const char* what;
  std::vector<int32_t> list;
  int32_t score;
  int rowY;            // design row of the field
  const char* script;  // after the date line
  std::string cells;   // characters and cursor from the field's first cell
};

const FieldCase FieldCases[] = {
    {"an empty field with the cursor in its first cell", {}, 500, 152, "", "_"},
    {"a record at place 12 is typed on the last row", FullList, 100, 372, "type ab", "AB_"},
    {"after twelve characters the cursor stands right of the field", {}, 500, 152, "type abcdefghijklm",
     "ABCDEFGHIJKL_"},
    {"Esc empties the field; typing goes on from the first cell", {900}, 800, 172, "type abc\nkey Esc\ntype xy",
     "XY_"},
    {"Backspace erases the last character and moves the cursor back", {}, 500, 152, "type abc\nkey Backspace", "AB_"},
};

[[noreturn]] void TypeUntilTheScriptEnds(const std::string& dir, const FieldCase& c) {
  try {
    RunGameEnd(dir, c.script, c.score, false);
  } catch (const ReplayEnded& end) {
    if (end.status != 3) Fail("the run ended with " + std::to_string(end.status));
    const std::string& cells = c.cells;
    const std::string difference = RowDifference(Y(c.rowY), cells + std::string(13 - cells.size(), ' '), 12);
    if (!difference.empty()) Fail(difference);
    _exit(0);
  }
  Fail("the name entry ended before the script");
}

TEST(EnterName, DrawsTheFieldAndTheCursor) {
  for (const FieldCase& c : FieldCases) {
    SCOPED_TRACE(c.what);
    const std::string dir = TestDir("name-field");
    WriteFileBytes(dir + "/KORVALE.REC", FileWithList(FieldSize, FieldLevel, c.list));
    EXPECT_EXIT(TypeUntilTheScriptEnds(dir, c), ::testing::ExitedWithCode(0), "");
    fs::remove_all(dir);
  }
}

}  // namespace
