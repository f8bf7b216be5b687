// The desktop game records every run as a replay script: korvale-replay on
// the recording, in an empty folder, is the same run (the same files, the
// same last screen); a changed key breaks its expect lines; a killed run
// leaves its input up to its last wait; --watch plays a recording.
#include "desktop_harness.h"
#include "replay_runner.h"
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

const std::string ToKeyboardMenu = "mouse on\nclick 400 326\n";

// The recording with line inserted before its last line that starts with
// before (or at its end when before is empty).
std::string Inserted(std::string recording, const std::string& before, const std::string& line) {
  const size_t at = before.empty() ? recording.size() : recording.rfind("\n" + before) + 1;
  return recording.insert(at, line + "\n");
}

// The window's picture once it has stopped changing.
Capture SettledPicture(const DesktopRun& run) {
  Capture last = run.Grab();
  for (int i = 0; i < 100; i++) {
    Pause(0.3);
    Capture now = run.Grab();
    if (now.pixels == last.pixels) return now;
    last = now;
  }
  return last;
}

Shot ShotOf(const std::string& name, const std::string& script) {
  const std::string dir = FreshDir(name);
  EXPECT_EQ(RunReplay(dir, script + "shot s.png\n").status, 3);
  return ReadShot(dir + "/s.png");
}

// The game started in dir, at the keyboard form of the main menu; that menu's shot.
Shot StartAtKeyboardMenu(DesktopRun& run, const std::string& dir) {
  const Shot menu = ShotOf(fs::path(dir).filename().string() + "-menu", ToKeyboardMenu);
  EXPECT_TRUE(run.Start(dir));
  run.Click(400, 326);
  EXPECT_EQ(run.WaitForScreen(menu), 0);
  return menu;
}

}  // namespace

TEST(Recording, AGameWithARecordReplaysToTheSameFilesAndScreen) {
  SKIP_WITHOUT_XVFB();
  const std::string dir = FreshDir("recorded", true);
  DesktopRun run;
  const Shot menu = StartAtKeyboardMenu(run, dir);
  // A tile on the empty board, leave the game: the score enters the records.
  run.Keys("4 a 0 F10");
  run.Type("rec");
  run.Keys("Return space");
  ASSERT_EQ(run.WaitForScreen(menu), 0) << "back in the main menu after the gallery";
  const Capture last = SettledPicture(run);
  run.Close();
  ASSERT_EQ(run.WaitExit(), 0);

  const std::string recording = RecordingIn(dir);
  ASSERT_NE(recording.find("\nexpect KORVALE.REC "), std::string::npos);
  const std::string replayDir = FreshDir("recorded-replay");
  const ReplayRun replay = RunReplay(replayDir, Inserted(recording, "close", "shot last.png"));
  EXPECT_EQ(replay.status, 0) << replay.errors;
  for (const char* file : {"KORVALE.CFG", "KORVALE.REC"})
    EXPECT_EQ(ReadBytes(replayDir + "/" + file), ReadBytes(dir + "/" + file)) << file;
  EXPECT_NE(ReadBytes(dir + "/KORVALE.REC"), ClearedTable()) << "a record was entered";
  EXPECT_EQ(Mismatches(last, ReadShot(replayDir + "/last.png")), 0);

  // One letter of the name changed: the records file is not the one expected.
  std::string changed = recording;
  const size_t key = changed.find("\nkey c\n");
  ASSERT_NE(key, std::string::npos);
  changed.replace(key, 7, "\nkey d\n");
  const ReplayRun broken = RunReplay(FreshDir("recorded-changed"), changed);
  EXPECT_EQ(broken.status, 4);
  EXPECT_NE(broken.errors.find("KORVALE.REC"), std::string::npos) << broken.errors;
}

TEST(Recording, AKilledRunReplaysUpToItsLastInput) {
  SKIP_WITHOUT_XVFB();
  const std::string dir = FreshDir("killed", true);
  DesktopRun run;
  StartAtKeyboardMenu(run, dir);
  run.Keys("4 a 0 Right");
  const Capture last = SettledPicture(run);
  kill(run.game, SIGKILL);
  ASSERT_EQ(run.WaitExit(), 128 + SIGKILL);

  const std::string recording = RecordingIn(dir);
  EXPECT_EQ(recording.find("\nexpect "), std::string::npos);
  const std::string replayDir = FreshDir("killed-replay");
  const ReplayRun replay = RunReplay(replayDir, recording + "shot last.png\n");
  EXPECT_EQ(replay.status, 3) << "the script ends while the game waits, as the run did";
  EXPECT_EQ(Mismatches(last, ReadShot(replayDir + "/last.png")), 0);
}

// A recording is watched in a temporary folder, which goes at the end; the
// folder the game was started in is not touched.
TEST(Recording, WatchShowsTheRecordingsLastScreenAndWaitsForAKey) {
  SKIP_WITHOUT_XVFB();
  const std::string script = ToKeyboardMenu + "random 0.5\nwait 0.5\nkey 4\nwait 0.3\nkey a\nkey 0\nkey Left\n";
  const Shot end = ShotOf("watch-end", script);
  const std::string dir = FreshDir("watch");
  const std::string temporary = FreshDir("watch-tmp");
  WriteBytes(dir + "/game.txt", std::vector<uint8_t>(script.begin(), script.end()));
  DesktopRun run;
  run.arguments = {"--watch", "game.txt"};
  ASSERT_TRUE(run.Start(dir, {"TMPDIR=" + temporary}));
  EXPECT_EQ(run.WaitForScreen(end), 0);
  EXPECT_EQ(run.WaitExit(0.5), -1) << "it waits for a key";
  run.Keys("x");
  EXPECT_EQ(run.WaitExit(), 0);
  EXPECT_TRUE(fs::is_empty(temporary));
  EXPECT_FALSE(FileExists(dir + "/KORVALE.REC"));
  EXPECT_FALSE(FileExists(dir + "/recordings"));
}

// Watching, each change of state shows over the picture for a moment, in a
// box near its top, in a window and full screen; the game's pixels outside
// it are the replay host's, and after its moment the picture is the game's
// alone again.
TEST(Recording, WatchShowsItsStateOverThePictureForAMoment) {
  SKIP_WITHOUT_XVFB();
  const std::string script = ToKeyboardMenu + "random 0.5 0.5 0.5 0.5\nwait 120\nkey 4\n";
  const Shot menu = ShotOf("notice-menu", ToKeyboardMenu), game = ShotOf("notice-game", script);
  const std::string dir = FreshDir("notice");
  WriteBytes(dir + "/game.txt", std::vector<uint8_t>(script.begin(), script.end()));
  const Area band{0, 0, 639, 31};
  for (bool fullScreen : {true, false}) {
    SCOPED_TRACE(fullScreen ? "full screen" : "window");
    DesktopRun run;
    run.arguments = {"--watch", "game.txt"};
    if (fullScreen) run.arguments.push_back("--fullscreen");
    run.windowManager = fullScreen;  // which makes the window full screen
    ASSERT_TRUE(run.Start(dir));
    for (int tries = 0; fullScreen && tries < 400 && run.Grab().width != 1400; tries++) Pause(0.05);
    ASSERT_EQ(run.WaitForScreen(menu), 0);
    // Grabs until the picture is the shot but in the band, where it differs.
    const auto noticeShown = [&](const Shot& shot) {
      for (int i = 0; i < 500; i++) {
        const Capture now = run.Grab();
        if (Mismatches(now, shot, {band}) == 0 && Mismatches(now, shot) > 0) return true;
        Pause(0.01);
      }
      return false;
    };
    run.Keys("space");
    EXPECT_TRUE(noticeShown(menu)) << "paused";
    EXPECT_EQ(run.WaitForScreen(menu), 0) << "the notice goes, the watch stays paused";
    if (fullScreen) continue;
    run.Keys("Right Right Right Right Right Right");
    EXPECT_TRUE(noticeShown(menu)) << "the pace";
    EXPECT_EQ(run.WaitForScreen(menu), 0);
    run.Keys("space");
    EXPECT_TRUE(noticeShown(game)) << "the end";
    EXPECT_EQ(run.WaitForScreen(game), 0);
    EXPECT_EQ(run.WaitExit(0.3), -1) << "it waits for a key";
    run.Keys("x");
    EXPECT_EQ(run.WaitExit(), 0);
  }
}

// A recording that cannot be written costs the game nothing: one line on
// standard error, and the run goes on to its normal end.
TEST(Recording, AFailureToWriteIsReportedOnceAndTheGameGoesOn) {
  SKIP_WITHOUT_XVFB();
  const std::string dir = FreshDir("unrecorded", true);
  WriteBytes(dir + "/recordings", {'x'});  // a file where the folder would be
  DesktopRun run;
  StartAtKeyboardMenu(run, dir);
  run.Keys("4 a 0 F10 Return space 9");
  ASSERT_EQ(run.WaitExit(), 0);
  const std::vector<uint8_t> err = ReadBytes(dir + "/stderr.txt");
  const std::string text(err.begin(), err.end());
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  EXPECT_NE(text.find("recording"), std::string::npos) << text;
  EXPECT_EQ(ReadBytes(dir + "/KORVALE.REC").size(), 3564u);
  EXPECT_NE(ReadBytes(dir + "/KORVALE.REC"), ClearedTable()) << "the game's record was stored";
}

// Watching, Space pauses and Right doubles the pace: two minutes of a
// recorded wait pass in seconds, and not at all while paused.
TEST(Recording, WatchPausesAndChangesThePace) {
  SKIP_WITHOUT_XVFB();
  const std::string script = ToKeyboardMenu + "random 0.5 0.5 0.5 0.5\nwait 120\nkey 4\n";
  const Shot menu = ShotOf("pace-menu", ToKeyboardMenu), game = ShotOf("pace-game", script);
  const std::string dir = FreshDir("pace");
  WriteBytes(dir + "/game.txt", std::vector<uint8_t>(script.begin(), script.end()));
  DesktopRun run;
  run.arguments = {"--watch", "game.txt"};
  ASSERT_TRUE(run.Start(dir));
  ASSERT_EQ(run.WaitForScreen(menu), 0);
  run.Keys("space Right Right Right Right Right Right");
  Pause(2.5);
  EXPECT_EQ(run.WaitForScreen(menu, {}, 0), 0) << "paused: the game has not started";
  run.Keys("space");
  Pause(0.5);
  EXPECT_EQ(run.WaitForScreen(menu, {}, 0), 0) << "the time paused does not count";
  EXPECT_EQ(run.WaitForScreen(game, {}, 15), 0) << "at 64 times the pace, 120 seconds pass in about two";
}

namespace {

// A recording of a run that pressed a key, in the recorder's shape.
std::string PlayedRun(const std::vector<uint8_t>& records) {
  std::string hex;
  for (uint8_t b : records) hex += "0123456789ABCDEF"[b >> 4], hex += "0123456789ABCDEF"[b & 15];
  return "# A KORVALE run\nclock 12:00:00.00\ndate 2024-01-01\nmouse on\nfile KORVALE.REC " + hex +
         "\nwait 1.000\nkey 9\nexpect KORVALE.REC " + hex + "\n";
}

bool GameWindowShown(int display) { return Xdotool(display, "search --onlyvisible --name '^KORVALE$'"); }

}  // namespace

// The game lets its folder go before its window goes: a game started the
// moment the window has gone starts, whatever the recordings to keep. A run
// without input leaves no recording and lets none go.
TEST(Recording, AGameStartedAsTheWindowGoesFindsTheFolderFree) {
  SKIP_WITHOUT_XVFB();
  const std::string dir = FreshDir("relaunch", true);
  fs::create_directory(dir + "/recordings");
  const std::string run = PlayedRun(ClearedTable());
  std::vector<std::string> names;
  for (int day = 1; day <= 20; day++) {
    names.push_back(dir + "/recordings/2024-01-" + (day < 10 ? "0" : "") + std::to_string(day) + "_12-00-00.txt");
    WriteBytes(names.back(), std::vector<uint8_t>(run.begin(), run.end()));
  }
  DesktopRun first;
  ASSERT_TRUE(first.Start(dir));
  first.Close();
  for (int i = 0; i < 1000 && GameWindowShown(first.display); i++) Pause(0.01);
  ASSERT_FALSE(GameWindowShown(first.display));

  DesktopRun second;
  second.display = first.display;
  second.logDir = FreshDir("relaunch-logs");
  EXPECT_TRUE(second.Start(dir));
  const std::vector<uint8_t> err = ReadBytes(second.logDir + "/stderr.txt");
  EXPECT_EQ(std::string(err.begin(), err.end()), "");
  EXPECT_EQ(first.WaitExit(), 0);
  second.Close();
  EXPECT_EQ(second.WaitExit(), 0);
  size_t count = 0;
  for (const auto& entry : fs::directory_iterator(dir + "/recordings")) count += entry.is_regular_file();
  EXPECT_EQ(count, names.size()) << "no recording made, none let go";
  for (const std::string& name : names) EXPECT_TRUE(FileExists(name)) << name;
}

// At start, with the folder's lock held, the temporary files of saves that
// were killed midway go; nothing else of a name like theirs does.
TEST(Recording, AtStartTheTemporaryFilesOfKilledSavesGo) {
  SKIP_WITHOUT_XVFB();
  const std::string dir = FreshDir("left-temporaries", true);
  for (const char* name : {"KORVALE.REC.Ab3dE9.tmp", "KORVALE.CFG.x0Y1z2.tmp"}) WriteBytes(dir + "/" + name, {'t'});
  const std::vector<std::string> others = {
      "KORVALE.REC.backup", "KORVALE.REC.Ab3dE.tmp", "KORVALE.REC.Ab3dE9x.tmp", "KORVALE.REC.Ab-dE9.tmp",
      "korvale.rec.Ab3dE9.tmp", "KORVALE.REC.Ab3dE9.tmp~", "XKORVALE.REC.Ab3dE9.tmp", "KORVALE.REC.Ab3dE9.TMP"};
  for (const std::string& name : others) WriteBytes(dir + "/" + name, {'u'});
  WriteBytes(dir + "-victim", {'v'});
  fs::create_symlink(dir + "-victim", dir + "/KORVALE.REC.LinkLk.tmp");
  fs::create_directory(dir + "/KORVALE.CFG.Folder.tmp");
  DesktopRun run;
  ASSERT_TRUE(run.Start(dir));
  run.Close();
  ASSERT_EQ(run.WaitExit(), 0);
  EXPECT_FALSE(FileExists(dir + "/KORVALE.REC.Ab3dE9.tmp"));
  EXPECT_FALSE(FileExists(dir + "/KORVALE.CFG.x0Y1z2.tmp"));
  for (const std::string& name : others) EXPECT_EQ(ReadBytes(dir + "/" + name), std::vector<uint8_t>{'u'}) << name;
  EXPECT_TRUE(fs::is_symlink(dir + "/KORVALE.REC.LinkLk.tmp"));
  EXPECT_EQ(ReadBytes(dir + "-victim"), std::vector<uint8_t>{'v'});
  EXPECT_TRUE(fs::is_directory(dir + "/KORVALE.CFG.Folder.tmp"));
}
