// The replay language's file and expect lines: the starting files of a run
// written before it starts, the files it must leave checked at its end.
#include "replay_runner.h"
#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Writes two uppercase digits per byte, high half first and with no separators, the form the file
// and expect lines take: 0x10 becomes "10", and no bytes give an empty string.
std::string Hex(const Bytes& bytes) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (uint8_t b : bytes) hex += {digits[b >> 4], digits[b & 15]};
  return hex;
}

// Four 16-bit words, low byte first, then one byte: board size 3, six colours, palette 2, language
// 1, sound 0.
const Bytes EnglishSettings = {3, 0, 6, 0, 2, 0, 1, 0, 0};

}  // namespace

TEST(FileLines, WriteTheFilesBeforeTheStartAndExpectLinesCheckThem) {
  std::string dir = FreshDir("file-lines");
  Bytes table = ClearedTable();
  // Offset 13 follows the name's length byte and its twelve characters, and holds the score's
  // lowest byte.
  table[13] = 0x10;  // the first entry's score: 16
  // The table on disk must differ from the one in the file line, or the last check could not tell
  // a replaced file from one left alone.
  WriteBytes(dir + "/KORVALE.REC", ClearedTable());
  const std::string setUp = "file KORVALE.CFG " + Hex(EnglishSettings) + "\nfile KORVALE.REC " + Hex(table) + "\n";
  ReplayRun run = RunReplay(dir, setUp + "key 9\nexpect KORVALE.CFG " + Hex(EnglishSettings) +
                                     "\nexpect KORVALE.REC " + Hex(table) + "\n");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(ReadBytes(dir + "/KORVALE.CFG"), EnglishSettings);
  EXPECT_EQ(ReadBytes(dir + "/KORVALE.REC"), table) << "replaced by the file line, kept by the game";
}

TEST(FileLines, AnUnmetExpectationEndsWithStatusFourNamingTheFile) {
  struct Case { std::string closing, named; };
  const Bytes table = ClearedTable();
  // The first case drops only the last byte, so a matching beginning is not enough: the lengths
  // must agree too.
  const std::vector<Case> cases = {
      {"expect KORVALE.REC " + Hex(Bytes(table.begin(), table.end() - 1)), "KORVALE.REC"},
      {"expect KORVALE.CFG " + Hex(EnglishSettings), "KORVALE.CFG"},
      {"expect KORVALE.CPT 00", "KORVALE.CPT is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closing.substr(0, 30));
    ReplayRun run = RunReplay(FreshDir("expect-unmet"), "key 9\n" + c.closing + "\n");
    // Status 4 is the replay tool's own result; the trace still reports the program's exit as 0.
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.Lines("exit"), std::vector<std::string>{"exit 0"}) << "the program itself ended normally";
    EXPECT_NE(run.errors.find("korvale-replay: " + c.named), std::string::npos) << run.errors;
  }
}

TEST(FileLines, ExpectLinesAreNoInputForTheWaits) {
  ReplayRun run = RunReplay(FreshDir("expect-end"), "expect KORVALE.CFG 00\n");
  // With no key to read, the run stops with 3, not the 4 of an unmet expectation.
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.errors.find("script ended while waiting for input"), std::string::npos);
}

TEST(FileLines, MisplacedOrMalformedLinesAreRefusedBeforeTheRun) {
  const char* scripts[] = {
      "key 9\nfile KORVALE.CFG 00\n",          // after the start
      "file SETTINGS.CFG 00\nkey 9\n",         // not a game file
      "file ../KORVALE.CFG 00\nkey 9\n",       // not a bare game file name
      "file KORVALE.CFG 0\nkey 9\n",           // half a byte
      "file KORVALE.CFG 0G\nkey 9\n",          // no hexadecimal digit
      "key 9\nexpect KORVALE.CFG 00\nkey 9\n"  // input after the closing lines
  };
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    std::string dir = FreshDir("file-refused");
    ReplayRun run = RunReplay(dir, script);
    EXPECT_EQ(run.status, 2);
    // An empty trace shows that the program never started.
    EXPECT_TRUE(run.trace.empty());
    EXPECT_FALSE(FileExists(dir + "/KORVALE.CFG"));
  }
}
