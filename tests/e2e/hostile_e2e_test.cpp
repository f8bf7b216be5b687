// Hostile scripts through korvale-replay: shots that aim out of the folder,
// scripts that are no regular file or too long, a million clicks, a torn
// last line, control characters. Each case's status, message and the files
// around the run afterwards.
#include "replay_runner.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void WriteText(const std::string& path, const std::string& text) {
  WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// A file of size bytes, all zeros, that takes no room on the disk.
void MakeSparse(const std::string& path, off_t size) {
  WriteText(path, "");
  ASSERT_EQ(truncate(path.c_str(), size), 0);
}

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

struct Outcome {
  int status = -1;
  std::string trace, errors;
};

// Runs korvale-replay in run on argument, standard input from input, its
// output to logs; a run that does not end in a minute is killed (status
// 124), so that a hang fails the case instead of the suite.
Outcome Replay(const std::string& run, const std::string& argument, const std::string& input, const std::string& logs) {
  const std::string command = "cd '" + run + "' && timeout 60 '" KORVALE_REPLAY "' '" + argument + "' <'" + input +
                              "' >'" + logs + "/trace.txt' 2>'" + logs + "/stderr.txt'";
  const int status = std::system(command.c_str());
  Outcome o;
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  o.trace = Text(logs + "/trace.txt");
  o.errors = Text(logs + "/stderr.txt");
  return o;
}

struct HostileCase {
  const char* name;
  std::string script;  // written to run/script.txt
  std::string argument = "script.txt";
  std::string input = "/dev/null";  // relative: in the case's folder
  int status;
  std::string message;                   // a line of standard error, whole
  std::function<void(const std::string& outside)> prepare = nullptr;
  std::set<std::string> made = {};  // what run/ holds afterwards beside the script
  int clicks = 0;  // clicks after the script, made only as the case runs (a test process
                   // that holds them would count in the memory of the runs it starts)
};
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

// A file outside the run's folder that no case may change.
const std::string Victim = "victim.png";
const std::string VictimText = "the player's own picture";

const std::string ShotRule =
    "shot takes a plain file name ending in .png (letters, digits, . _ + -, no folder, not hidden)";

const HostileCase HostileCases[] = {
    {"ShotUpOutOfTheFolder", "shot ../victim.png\nkey 9\n", "script.txt", "/dev/null", 2,
     "korvale-replay: 1: " + ShotRule},
    {"ShotToAnAbsolutePath", "key 4\nshot /tmp/korvale-hostile-absolute.png\nkey 9\n", "script.txt", "/dev/null", 2,
     "korvale-replay: 2: " + ShotRule},
    {"HiddenShot", "shot .profile.png\nkey 9\n", "script.txt", "/dev/null", 2, "korvale-replay: 1: " + ShotRule},
    {"ShotOfAnotherKind", "shot victim.txt\nkey 9\n", "script.txt", "/dev/null", 2, "korvale-replay: 1: " + ShotRule},
    {"ShotThroughALink", "shot link.png\nkey 9\n", "script.txt", "/dev/null", 2,
     "korvale-replay: 1: cannot write the shot link.png: it is a link",
     [](const std::string& outside) { fs::create_symlink(outside + "/" + Victim, outside + "/run/link.png"); },
     {"link.png", "KORVALE.CFG", "KORVALE.REC"}},
    {"ShotThroughADanglingLink", "shot link.png\nkey 9\n", "script.txt", "/dev/null", 2,
     "korvale-replay: 1: cannot write the shot link.png: it is a link",
     [](const std::string& outside) { fs::create_symlink(outside + "/new.png", outside + "/run/link.png"); },
     {"link.png", "KORVALE.CFG", "KORVALE.REC"}},
    {"ShotOntoAnotherNameOfAFile", "shot other.png\nkey 9\n", "script.txt", "/dev/null", 2,
     "korvale-replay: 1: cannot write the shot other.png: it is a file of other names or owners",
     [](const std::string& outside) { fs::create_hard_link(outside + "/" + Victim, outside + "/run/other.png"); },
     {"other.png", "KORVALE.CFG", "KORVALE.REC"}},
    {"ShotOntoAFifo", "shot fifo.png\nkey 9\n", "script.txt", "/dev/null", 2,
     "korvale-replay: 1: cannot write the shot fifo.png: No such device or address",
     [](const std::string& outside) { ASSERT_EQ(mkfifo((outside + "/run/fifo.png").c_str(), 0644), 0); },
     {"fifo.png", "KORVALE.CFG", "KORVALE.REC"}},
    {"ShotReplacesItsOwnFile", "shot s.png\nkey 9\n", "script.txt", "/dev/null", 0, "",
     [](const std::string& outside) { WriteText(outside + "/run/s.png", "an older shot"); },
     {"s.png", "KORVALE.CFG", "KORVALE.REC"}},
    {"ScriptFromADevice", "", "/dev/zero", "/dev/null", 2, "korvale-replay: /dev/zero is no regular file"},
    {"ScriptFromAFifo", "", "../fifo", "/dev/null", 2, "korvale-replay: ../fifo is no regular file",
     [](const std::string& outside) { ASSERT_EQ(mkfifo((outside + "/fifo").c_str(), 0644), 0); }},
    {"ScriptFromAFolder", "", ".", "/dev/null", 2, "korvale-replay: . is no regular file"},
    {"ScriptBeyond64MiB", "", "../long.txt", "/dev/null", 2, "korvale-replay: ../long.txt holds more than 64 MiB",
     [](const std::string& outside) { MakeSparse(outside + "/long.txt", (off_t{64} << 20) + 1); }},
    {"StandardInputBeyond64MiB", "", "-", "long.txt", 2, "korvale-replay: standard input holds more than 64 MiB",
     [](const std::string& outside) { MakeSparse(outside + "/long.txt", (off_t{64} << 20) + 1); }},
    {"AMillionClicks", "mouse on\n", "script.txt", "/dev/null", 3, "korvale-replay: script ended while waiting for input",
     nullptr, {"KORVALE.CFG", "KORVALE.REC"}, 1000000},
    {"TornLastLine", "key 9\ncl", "script.txt", "/dev/null", 0,
     "korvale-replay: 2: the last line has no newline at its end (a run cut short): left out", nullptr,
     {"KORVALE.CFG", "KORVALE.REC"}},
    {"ControlCharactersInADirective", "\x1b]0;OWNED\x07 x\n", "script.txt", "/dev/null", 2,
     "korvale-replay: 1: unknown directive \\x1b]0;OWNED\\x07"},
    {"ControlCharactersInAKey", "key \x1b[2J\x9b\xff\\\n", "script.txt", "/dev/null", 2,
     "korvale-replay: 1: unknown key \\x1b[2J\\x9b\\xff\\\\"},
    {"NoDisplayToShoot", "display none\nshot s.png\n", "script.txt", "/dev/null", 2,
     "korvale-replay: 2: there is no screen", nullptr, {"KORVALE.CFG"}},
};

class Hostile : public testing::TestWithParam<HostileCase> {};

TEST_P(Hostile, IsRefusedOrPlayedWithinItsFolder) {
  const HostileCase& c = GetParam();
  const std::string outside = FreshDir(std::string("hostile-") + c.name), run = outside + "/run";
  const std::string logs = FreshDir(std::string("hostile-logs-") + c.name);
  fs::create_directory(run);
  WriteText(outside + "/" + Victim, VictimText);
  std::string script = c.script;
  for (int i = 0; i < c.clicks; i++) script += "click 5 5\n";
  WriteText(run + "/script.txt", script);
  script = std::string();
  if (c.prepare) c.prepare(outside);
  const std::set<std::string> before = Names(outside);
  const Outcome o = Replay(run, c.argument, c.input[0] == '/' ? c.input : outside + "/" + c.input, logs);

  EXPECT_EQ(o.status, c.status) << o.errors;
  EXPECT_EQ(o.errors, c.message.empty() ? "" : c.message + "\n");
  for (char ch : o.errors) EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7F)) << "a raw byte " << int(ch);
  // Nothing is written outside the run's folder, nor in it but the game's files and the shot.
  EXPECT_EQ(Names(outside), before);
  EXPECT_EQ(Text(outside + "/" + Victim), VictimText);
  EXPECT_FALSE(FileExists("/tmp/korvale-hostile-absolute.png"));
  std::set<std::string> made = c.made;
  made.insert("script.txt");
  EXPECT_EQ(Names(run), made);
  if (c.made.count("s.png")) {
    EXPECT_EQ(ReadShot(run + "/s.png").width, 640) << "the shot replaced its own file";
  }
}

INSTANTIATE_TEST_SUITE_P(Recordings, Hostile, testing::ValuesIn(HostileCases),
                         [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// A torn last line is left out and the run replays up to the last whole
// line: the same run as the script without it.
TEST(HostileScript, ATornRunReplaysUpToItsLastWholeLine) {
  const std::string whole = "key 4\nwait 2\nkey a\nkey 0\nwait 1\nclose\n";
  const std::string dir = FreshDir("torn-whole"), torn = FreshDir("torn");
  const ReplayRun reference = RunReplay(dir, whole);
  ASSERT_EQ(reference.status, 0) << reference.errors;
  const ReplayRun cut = RunReplay(torn, whole + "click 40");
  EXPECT_EQ(cut.status, 0);
  EXPECT_EQ(cut.trace, reference.trace);
  EXPECT_EQ(cut.errors, "korvale-replay: 7: the last line has no newline at its end (a run cut short): left out\n");
  EXPECT_EQ(ReadBytes(torn + "/KORVALE.REC"), ReadBytes(dir + "/KORVALE.REC"));
}

}  // namespace
