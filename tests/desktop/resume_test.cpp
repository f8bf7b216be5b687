// A game cut short by a kill goes on at the next start: the same screen, and
// played on, one recording that replays to the game's files; a file changed
// meanwhile makes a new run, and the player is told.
#include "desktop_harness.h"
#include "replay_runner.h"
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>

namespace {

namespace fs = std::filesystem;

// The replay's last screen of script, played in a fresh folder with the help files.
Shot ReplayedScreen(const std::string& name, const std::string& script) {
  const std::string dir = FreshDir(name, true);
  EXPECT_EQ(RunReplay(dir, script + "shot s.png\n").status, 3);
  return ReadShot(dir + "/s.png");
}

// The one recording's path in dir.
std::string RecordingPath(const std::string& dir) {
  for (const auto& entry : fs::directory_iterator(dir + "/recordings")) return entry.path().string();
  return "";
}

// A game started in the keyboard form, its first tile placed, then turned
// and mirrored a random number of times at random moments, and the game
// killed at a random moment: the recording it left.
std::string KilledGame(DesktopRun& run, const std::string& dir) {
  EXPECT_TRUE(run.Start(dir));
  run.Click(400, 326);  // Mouse off
  run.Keys("4 a 0");
  for (int i = 0; i < 500 && Text(RecordingPath(dir)).find("\nkey 0\n") == std::string::npos; i++) Pause(0.02);
  std::mt19937 random(std::random_device{}());
  const char* turns[] = {"Right", "Left", "m"};
  for (int n = static_cast<int>(random() % 6); n > 0; n--) {
    run.Keys(turns[random() % 3]);
    Pause(static_cast<double>(random() % 200) / 1000);
  }
  Pause(static_cast<double>(random() % 300) / 1000);
  kill(run.game, SIGKILL);
  EXPECT_EQ(run.WaitExit(), 128 + SIGKILL);
  return Text(RecordingPath(dir));
}

}  // namespace

TEST(Resume, AKilledGameGoesOnAtTheNextStartAsOneRecording) {
  SKIP_WITHOUT_XVFB();
  const std::string dir = FreshDir("resume-killed", true);
  DesktopRun killed;
  const std::string cut = KilledGame(killed, dir);
  ASSERT_EQ(cut.find("\nexpect "), std::string::npos);
  const Shot where = ReplayedScreen("resume-killed-replay", cut);

  DesktopRun resumed;
  resumed.display = killed.display;
  resumed.logDir = FreshDir("resume-killed-logs");
  ASSERT_TRUE(resumed.Start(dir));
  EXPECT_EQ(resumed.WaitForScreen(where), 0) << "the window shows the game where it was cut short";
  EXPECT_EQ(Text(resumed.logDir + "/stderr.txt"), "");
  // Played on to a record and the main menu, then closed.
  resumed.Keys("Right F10");
  resumed.Type("rec");
  resumed.Keys("Return space");
  const Shot menu = ReplayedScreen("resume-killed-menu", "mouse on\nclick 400 326\n");
  ASSERT_EQ(resumed.WaitForScreen(menu), 0) << "back in the main menu after the gallery";
  resumed.Close();
  ASSERT_EQ(resumed.WaitExit(), 0);

  const std::string recording = RecordingIn(dir);
  EXPECT_EQ(recording.compare(0, cut.rfind('\n') + 1, cut, 0, cut.rfind('\n') + 1), 0)
      << "the run went on in the recording it left";
  const std::string replayDir = FreshDir("resume-killed-whole");
  const ReplayRun replay = RunReplay(replayDir, recording);
  EXPECT_EQ(replay.status, 0) << replay.errors;
  for (const char* file : {"KORVALE.CFG", "KORVALE.REC"})
    EXPECT_EQ(ReadBytes(replayDir + "/" + file), ReadBytes(dir + "/" + file)) << file;
  EXPECT_NE(ReadBytes(dir + "/KORVALE.REC"), ClearedTable()) << "a record was entered";
}

TEST(Resume, AFileChangedSinceMakesANewRunAndSaysSo) {
  SKIP_WITHOUT_XVFB();
  const std::string dir = FreshDir("resume-changed", true);
  DesktopRun killed;
  const std::string cut = KilledGame(killed, dir);
  // The other language in the settings.
  std::vector<uint8_t> settings = ReadBytes(dir + "/KORVALE.CFG");
  ASSERT_EQ(settings.size(), 9u);
  settings[6] ^= 1;
  WriteBytes(dir + "/KORVALE.CFG", settings);

  DesktopRun fresh;
  fresh.display = killed.display;
  fresh.logDir = FreshDir("resume-changed-logs");
  fresh.gameWindow = false;
  ASSERT_TRUE(fresh.Start(dir));
  const unsigned long box = fresh.WaitForOtherWindow("KORVALE");
  ASSERT_NE(box, 0u) << "no message box";
  Xdotool(fresh.display, "windowfocus --sync " + std::to_string(box) + " key Return");
  ASSERT_TRUE(fresh.FindGameWindow()) << "no game window after the box";
  std::string hex;
  for (uint8_t byte : settings) hex += "0123456789ABCDEF"[byte >> 4], hex += "0123456789ABCDEF"[byte & 15];
  EXPECT_EQ(fresh.WaitForScreen(ReplayedScreen("resume-changed-menu", "file KORVALE.CFG " + hex + "\nmouse on\n")), 0)
      << "a new run at the main menu";
  EXPECT_EQ(Text(fresh.logDir + "/stderr.txt"),
            "korvale: the game cut short cannot go on (KORVALE.CFG changed since); a new run starts\n");
  fresh.Close();
  EXPECT_EQ(fresh.WaitExit(), 0);
  EXPECT_EQ(RecordingIn(dir), cut) << "the recording left is kept as it was";
}

// F10 ends the game as it did: a run killed at the main menu after it
// leaves no game to resume, and the next start is a new run.
TEST(Resume, ARunKilledAfterTheGameWasLeftStartsAfresh) {
  SKIP_WITHOUT_XVFB();
  const std::string dir = FreshDir("resume-left", true);
  DesktopRun left;
  ASSERT_TRUE(left.Start(dir));
  left.Click(400, 326);
  left.Keys("4 Right F10");
  const Shot menu = ReplayedScreen("resume-left-menu", "mouse on\nclick 400 326\n");
  ASSERT_EQ(left.WaitForScreen(menu), 0);
  kill(left.game, SIGKILL);
  ASSERT_EQ(left.WaitExit(), 128 + SIGKILL);
  const std::string cut = RecordingIn(dir);

  DesktopRun fresh;
  fresh.display = left.display;
  fresh.logDir = FreshDir("resume-left-logs");
  ASSERT_TRUE(fresh.Start(dir));
  EXPECT_EQ(fresh.WaitForScreen(ReplayedScreen("resume-left-start", "mouse on\n")), 0) << "the mouse form's menu";
  EXPECT_EQ(Text(fresh.logDir + "/stderr.txt"), "");
  fresh.Close();
  EXPECT_EQ(fresh.WaitExit(), 0);
  EXPECT_EQ(RecordingIn(dir), cut);
}
