// korvale-replay --verify: the recording replayed in a private folder within
// limits, its games told as JSON with figures of the replay's own, and its
// exit statuses; and the replay host's lock of its game folder.
#include "replay_runner.h"
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Two games on the standard board: the first, dealt, places a tile at A0
// after 3 s (its sound takes 30 ms) and is left 1.5 s later with a record
// named "Zé <b>" (the name entry keeps the characters it takes, in capitals);
// the second, dealt during the name entry's last wait, is left after 2 s
// without one.
const std::string TwoGames =
    "deal first-1 42\nkey 4\nwait 3\nkey a\nkey 0\nwait 1.5\nkey F10\ntype Zé <b>\nkey Enter\n"
    "deal second-2 18446744073709551615\nkey Space\nkey 4\nwait 2\nkey F10\nkey 9\n";

struct Verified {
  ReplayRun run;
  Json answer;
  std::vector<std::string> left;  // what the current folder and the temporary one hold after
};

// Verifies the script from an empty folder, with a temporary folder of its own.
Verified Verify(const std::string& name, const std::string& script, const std::string& options = "") {
  const std::string dir = FreshDir(name), tmp = FreshDir(name + "-tmp");
  Verified v;
  v.run = RunReplay(dir, script, "TMPDIR='" + tmp + "'", "--verify " + options);
  v.answer = Json::parse(v.run.trace, nullptr, false);
  for (const std::string& folder : {dir, tmp})
    for (const auto& entry : fs::directory_iterator(folder)) v.left.push_back(entry.path().filename().string());
  std::sort(v.left.begin(), v.left.end());
  return v;
}

// Nearly 1 MiB of switches of the language, each of which stores the
// settings: a script of far more than a second's work.
std::string LanguageSwitches() {
  std::string keys;
  for (int i = 0; i < 170000; i++) keys += "key 5\n";
  return keys;
}

}  // namespace

TEST(Verify, TellsEachGameWithTheReplaysOwnFiguresAndLeavesNoFile) {
  const Verified v = Verify("verify-games", TwoGames + "shot s.png\n");
  ASSERT_EQ(v.run.status, 0) << v.run.errors << v.run.trace;
  ASSERT_TRUE(v.answer.is_object()) << "one JSON object and nothing else: " << v.run.trace;
  EXPECT_EQ(v.answer["verdict"], "verified");
  EXPECT_FALSE(v.answer.contains("reason"));
  EXPECT_EQ(v.left, (std::vector<std::string>{"script.txt", "stderr.txt"})) << "no file, no shot, no folder left";
  ASSERT_EQ(v.answer["games"].size(), 2u);
  const Json& first = v.answer["games"][0];
  const Json& second = v.answer["games"][1];

  // The score is the one the plain replay stores in its records.
  const std::string dir = FreshDir("verify-games-plain");
  ASSERT_EQ(RunReplay(dir, TwoGames + "key 9\n").status, 0);
  const std::vector<uint8_t> table = ReadBytes(dir + "/KORVALE.REC");
  ASSERT_EQ(table.size(), 3564u);
  const size_t entry = (1 * 3 + 0) * 12 * 33;  // standard board, four colours, place 1
  const int32_t score = table[entry + 13] | table[entry + 14] << 8 | table[entry + 15] << 16 | table[entry + 16] << 24;
  EXPECT_GT(score, 0);

  EXPECT_EQ(first, Json::parse(R"({"board": 2, "colours": 4, "placements": 1, "passes": 0, "over": true,
      "complete": false, "deal": "first-1", "seed": "42", "name": "Z <B>", "rank": 1, "seconds": 4.53,
      "score": )" + std::to_string(score) + "}")) << first.dump();
  EXPECT_EQ(second["deal"], "second-2");
  EXPECT_EQ(second["seed"], "18446744073709551615");
  EXPECT_EQ(second["score"], 0);
  EXPECT_EQ(second["seconds"], 2.0);
  EXPECT_FALSE(second.contains("name"));
  EXPECT_FALSE(second.contains("rank"));
  EXPECT_EQ(v.answer["seconds"], 6.53) << "the run's time by its waits";
}

TEST(Verify, RefusesWithAReasonAndAStatusOfItsOwn) {
  struct Case { std::string name, script, options; int status; std::string reason; };
  const std::string records = "expect KORVALE.REC 00\n";
  const std::vector<Case> cases = {
      {"expect", "key 9\n" + records, "", 4, "KORVALE.REC"},
      {"random", "deal a 1\nrandom 0.5\nkey 9\n", "", 4, "2: a random line in a script with deal lines"},
      {"in-game", "deal a 1\nkey 4\nkey Right\ndeal b 2\nkey 9\n", "", 4, "4: a deal line in a game"},
      {"malformed", "key 9\nnonsense\n", "", 2, "2: unknown directive"},
      {"unended", "key 4\n", "", 3, "script ended while waiting for input"},
      {"size", std::string(2 << 20, '#') + "\nkey 9\n", "", 5, "holds more than 1 MiB"},
      {"cpu", LanguageSwitches(), "--cpu 1 --time 1000", 5, "more than 1 s of processor time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Verified v = Verify("verify-" + c.name, c.script, c.options);
    EXPECT_EQ(v.run.status, c.status) << v.run.errors;
    ASSERT_TRUE(v.answer.is_object()) << v.run.trace;
    EXPECT_EQ(v.answer["verdict"], "refused");
    EXPECT_NE(v.answer.value("reason", "").find(c.reason), std::string::npos) << v.answer.dump();
    EXPECT_EQ(v.left, (std::vector<std::string>{"script.txt", "stderr.txt"}));
  }
}

TEST(Verify, AWallTimeLimitStopsAReplayThatTakesLonger) {
  const Verified v = Verify("verify-time", LanguageSwitches(), "--time 1");
  EXPECT_EQ(v.run.status, 5);
  EXPECT_NE(v.answer.value("reason", "").find("took more than 1 s"), std::string::npos) << v.answer.dump();
  EXPECT_EQ(v.left, (std::vector<std::string>{"script.txt", "stderr.txt"}));
}

TEST(ReplayLock, AReplayWhereAnotherRunHoldsTheFolderIsRefusedAndTouchesNothing) {
  const std::string dir = FreshDir("replay-lock");
  // The lock as the game and every replay take it: on the folder itself.
  const int folder = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(flock(folder, LOCK_EX | LOCK_NB), 0);
  const ReplayRun run = RunReplay(dir, "file KORVALE.CFG 010004000700010001\nkey 9\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "KORVALE is already running in this folder\n");
  EXPECT_EQ(run.trace, "");
  EXPECT_FALSE(FileExists(dir + "/KORVALE.CFG"));
  EXPECT_FALSE(FileExists(dir + "/KORVALE.REC"));
  // The verifier works apart from the folder: the lock does not concern it.
  EXPECT_EQ(RunReplay(dir, "key 9\n", "", "--verify").status, 0);
  close(folder);
  EXPECT_EQ(RunReplay(dir, "key 9\n").status, 0) << "free again once the other run let it go";
}
