// Watching hostile recordings (korvale --watch): what cannot be watched is
// refused at once with its reason, and a watch of any length ends at Esc,
// at its window's close or at a signal, its temporary folder gone.
#include "desktop_harness.h"
#include "replay_runner.h"
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

void WriteText(const std::string& path, const std::string& text) {
  WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

struct RefusedCase {
  const char* name;
  std::function<std::string(const std::string& dir)> make;  // makes the file to watch; its path
  std::string reason;  // the message after "korvale: " and the path
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

std::function<std::string(const std::string&)> Recording(const std::string& text) {
  return [text](const std::string& dir) {
    WriteText(dir + "/r.txt", text);
    return dir + "/r.txt";
  };
}

const RefusedCase RefusedCases[] = {
    {"ADevice", [](const std::string&) { return std::string("/dev/zero"); }, " is no regular file"},
    {"AFifo",
     [](const std::string& dir) {
       EXPECT_EQ(mkfifo((dir + "/fifo").c_str(), 0644), 0);
       return dir + "/fifo";
     },
     " is no regular file"},
    {"NoDisplay", Recording("display none\nkey x\n"), " was recorded without a display: it has no screen to show"},
    {"ControlCharacters", Recording("mouse on\n\x1b]0;OWNED\x07 x\n"), ": 2: unknown directive \\x1b]0;OWNED\\x07"},
};

class WatchRefused : public testing::TestWithParam<RefusedCase> {};

// Refused before any window, with its reason on standard error (the message
// box that a start-up error shows beside it, when standard error is no
// terminal, is left out: no display answers); nothing is left in the
// temporary folder.
TEST_P(WatchRefused, SaysWhyAndEnds) {
  SKIP_WITHOUT_XVFB();
  const RefusedCase& c = GetParam();
  const std::string dir = FreshDir(std::string("refused-") + c.name), logs = FreshDir(std::string("refused-logs-") + c.name);
  const std::string temporary = FreshDir(std::string("refused-tmp-") + c.name);
  const std::string file = c.make(dir);
  DesktopRun run;
  run.logDir = logs;
  run.gameWindow = false;
  run.arguments = {"--watch", file};
  ASSERT_TRUE(run.Start(dir, {"TMPDIR=" + temporary, "DISPLAY="}));
  EXPECT_EQ(run.WaitExit(), 1);
  EXPECT_EQ(Text(logs + "/stderr.txt"), "korvale: " + file + c.reason + "\n");
  EXPECT_TRUE(fs::is_empty(temporary));
}

INSTANTIATE_TEST_SUITE_P(Hostile, WatchRefused, testing::ValuesIn(RefusedCases),
                         [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

std::string Lines(const std::string& line, int n) {
  std::string text;
  text.reserve(line.size() * n);
  for (int i = 0; i < n; i++) text += line;
  return text;
}

enum class Stop { Esc, Close, Interrupt, Terminate };

struct StopCase {
  const char* name;
  std::string (*recording)();  // made as the case runs
  bool window;  // the window opens: else the set-up is still running
  Stop stop;
  int status;
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

// Two million clicks without a wait keep the watch busy for many seconds,
// and 100,000 file lines keep it in its set-up, before the window, for
// minutes: each ends at once all the same.
std::string Clicks() { return "mouse on\n" + Lines("click 5 5\n", 2000000); }
std::string SetUp() { return Lines("file KORVALE.CFG 020004000700000001\n", 100000) + "key 9\n"; }

const StopCase StopCases[] = {
    {"EscAmidClicks", Clicks, true, Stop::Esc, 0},
    {"CloseAmidClicks", Clicks, true, Stop::Close, 0},
    {"InterruptAmidClicks", Clicks, true, Stop::Interrupt, 128 + SIGINT},
    {"TerminateInTheSetUp", SetUp, false, Stop::Terminate, 128 + SIGTERM},
};

class WatchStopped : public testing::TestWithParam<StopCase> {};

// The bound is loose on purpose (a loaded machine): a watch answers within
// some 50 ms; without answering, these recordings run for 20 s and more.
TEST_P(WatchStopped, EndsAtOnceAndLeavesNoTemporaryFolder) {
  SKIP_WITHOUT_XVFB();
  const StopCase& c = GetParam();
  const std::string dir = FreshDir(std::string("stopped-") + c.name), temporary = FreshDir(std::string("stopped-tmp-") + c.name);
  WriteText(dir + "/r.txt", c.recording());
  DesktopRun run;
  run.gameWindow = c.window;
  run.arguments = {"--watch", "r.txt"};
  ASSERT_TRUE(run.Start(dir, {"TMPDIR=" + temporary}));
  Pause(1);
  switch (c.stop) {
    case Stop::Esc: run.Keys("Escape"); break;
    case Stop::Close: run.Close(); break;
    case Stop::Interrupt: kill(run.game, SIGINT); break;
    case Stop::Terminate: kill(run.game, SIGTERM); break;
  }
  EXPECT_EQ(run.WaitExit(8), c.status);
  EXPECT_TRUE(fs::is_empty(temporary));
  EXPECT_FALSE(FileExists(dir + "/KORVALE.CFG")) << "the watch plays in its temporary folder";
}

INSTANTIATE_TEST_SUITE_P(Hostile, WatchStopped, testing::ValuesIn(StopCases),
                         [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// A torn last line is left out with a notice; the watch plays up to the
// last whole line.
TEST(WatchTorn, PlaysUpToTheLastWholeLine) {
  SKIP_WITHOUT_XVFB();
  const std::string whole = "mouse on\nclick 400 326\nwait 5\n";
  const std::string reference = FreshDir("torn-watch-replay");
  ASSERT_EQ(RunReplay(reference, whole + "shot menu.png\n").status, 3);
  const Shot menu = ReadShot(reference + "/menu.png");
  const std::string dir = FreshDir("torn-watch"), logs = FreshDir("torn-watch-logs");
  WriteText(dir + "/r.txt", whole + "click 40");
  DesktopRun run;
  run.logDir = logs;
  run.arguments = {"--watch", "r.txt"};
  ASSERT_TRUE(run.Start(dir));
  EXPECT_EQ(run.WaitForScreen(menu), 0);
  run.Keys("Escape");
  EXPECT_EQ(run.WaitExit(), 0);
  EXPECT_EQ(Text(logs + "/stderr.txt"),
            "korvale: " + dir + "/r.txt: 4: the last line has no newline at its end (a run cut short): left out\n");
}

}  // namespace
