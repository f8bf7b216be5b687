// The desktop game's player preferences: korvale.ini written at the first
// start, read, its bad lines reported; the flags over it; the first start's
// language from the locale; the window against the replay host's shots with
// the same preferences.
#include "desktop_harness.h"
#include "replay_runner.h"
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Starts the game in a fresh folder and closes it once its window shows.
struct Played { std::string dir, config, errors; int status; };
Played PlayAndClose(const std::string& name, const std::vector<std::string>& environment,
                    const std::vector<std::string>& flags = {}) {
  DesktopRun run;
  run.arguments.insert(run.arguments.end(), flags.begin(), flags.end());
  Played p{FreshDir(name, true), "", "", -1};
  p.config = p.dir + "-config/korvale/korvale.ini";
  EXPECT_TRUE(run.Start(p.dir, environment));
  run.Close();
  p.status = run.WaitExit();
  p.errors = Text(p.dir + "/stderr.txt");
  return p;
}

const char* const Defaults =
    "# KORVALE's player preferences: name = on or off.\n"
    "\n# a mark of its own on every tile colour, for colour-blind players\nmarks = off\n"
    "\n# a turn pauses when the window loses focus\npause-when-away = on\n"
    "\n# the keyboard's command keys act on the mouse screens too\nkeys-with-mouse = off\n"
    "\n# the keyboard hints in a colour legible in every palette\nclear-hints = off\n"
    "\n# a game cut short (the program killed, the page gone) goes on at the next start\nresume = on\n"
    "\n# Backspace takes back the last move; such a game enters no records\nundo = off\n";

TEST(DesktopPreferences, FileWrittenAtTheFirstStartWithEveryPreference) {
  SKIP_WITHOUT_XVFB();
  const Played first = PlayAndClose("prefs-first", {});
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(Text(first.config), Defaults);
  EXPECT_EQ(first.errors, "");
  // A second start reads it and leaves it as it is.
  std::filesystem::last_write_time(first.config, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  const auto written = std::filesystem::last_write_time(first.config);
  DesktopRun again;
  ASSERT_TRUE(again.Start(first.dir));
  again.Close();
  EXPECT_EQ(again.WaitExit(), 0);
  EXPECT_EQ(std::filesystem::last_write_time(first.config), written);
}

// A file with bad lines: each is reported with the file and its number, on
// standard error and, that being no terminal here (as in a start from a
// menu), in one message box before the window opens; once it is dismissed
// the game plays. The good lines count, and the flags count over them: the
// title screen and the game screen are the replay host's with the same
// preferences.
TEST(DesktopPreferences, FileAndFlagsGiveTheReplayHostsScreens) {
  SKIP_WITHOUT_XVFB();
  const std::string dir = FreshDir("prefs-file", true), config = dir + "-config/korvale";
  std::filesystem::create_directories(config);
  WriteBytes(config + "/korvale.ini", [] {
    const std::string text = "marks = on\nmarks on\ncolours = on\nclear-hints = yes\n\n  # ok\nclear-hints=off\n";
    return std::vector<uint8_t>(text.begin(), text.end());
  }());
  const std::string replayDir = FreshDir("prefs-file-replay", true);
  const ReplayRun replay = RunReplay(
      replayDir, "mouse on\nprefer marks on\nprefer keys-with-mouse on\nprefer clear-hints on\nshot title.png\n"
                 "key 4\nshot game.png\nkey F2\nshot palette.png\nkey F10\nkey Enter\nclick 5 5\nclick 400 326\n"
                 "key 4\nshot keyboard.png\n");
  ASSERT_EQ(replay.status, 3) << replay.errors;
  DesktopRun run;
  run.arguments.insert(run.arguments.end(), {"--keys-with-mouse", "--clear-hints"});
  run.gameWindow = false;
  ASSERT_TRUE(run.Start(dir));
  const unsigned long box = run.WaitForOtherWindow("KORVALE");
  ASSERT_NE(box, 0u) << "no message box";
  Xdotool(run.display, "windowfocus --sync " + std::to_string(box) + " key Return");
  ASSERT_TRUE(run.FindGameWindow()) << "no game window after the box";
  const Area preview{385, 80, 411, 120};
  EXPECT_EQ(run.WaitForScreen(ReadShot(replayDir + "/title.png")), 0);
  run.Keys("4");
  EXPECT_EQ(run.WaitForScreen(ReadShot(replayDir + "/game.png"), {preview}), 0);
  run.Keys("F2");
  EXPECT_EQ(run.WaitForScreen(ReadShot(replayDir + "/palette.png"), {preview}), 0);
  run.Keys("F10");
  run.Keys("Return");
  Pause(0.3);
  run.Click(5, 5);
  Pause(0.3);
  run.Click(400, 326);
  Pause(0.3);
  run.Keys("4");
  EXPECT_EQ(run.WaitForScreen(ReadShot(replayDir + "/keyboard.png"), {preview}), 0);
  run.Close();
  EXPECT_EQ(run.WaitExit(), 0);
  const std::string file = config + "/korvale.ini";
  EXPECT_EQ(Text(dir + "/stderr.txt"), "korvale: " + file + ":2: not \"name = on\" or \"name = off\" of a known preference; ignored\n"
                                       "korvale: " + file + ":3: not \"name = on\" or \"name = off\" of a known preference; ignored\n"
                                       "korvale: " + file + ":4: not \"name = on\" or \"name = off\" of a known preference; ignored\n");
}

// A window that loses the focus in a turn pauses it, as the replay's away
// line does, and a click resumes; with --no-pause-when-away nothing happens.
TEST(DesktopPreferences, LosingTheFocusPausesTheTurn) {
  SKIP_WITHOUT_XVFB();
  const std::string replayDir = FreshDir("prefs-away-replay", true);
  const ReplayRun replay = RunReplay(replayDir, "mouse on\nprefer pause-when-away on\nclick 400 259\nshot game.png\n"
                                                "away\nshot away.png\nback\nclick 5 5\nshot back.png\n");
  ASSERT_EQ(replay.status, 3) << replay.errors;
  const Area preview{385, 80, 411, 120};
  for (bool pause : {true, false}) {
    SCOPED_TRACE(pause ? "pausing" : "--no-pause-when-away");
    DesktopRun run;
    if (!pause) run.arguments.push_back("--no-pause-when-away");
    ASSERT_TRUE(run.Start(FreshDir("prefs-away", true)));
    run.Click(400, 259);
    ASSERT_EQ(run.WaitForScreen(ReadShot(replayDir + "/game.png"), {preview}), 0);
    const std::string id = std::to_string(run.window);
    ASSERT_TRUE(Xdotool(run.display, "windowunmap --sync " + id));
    Pause(0.3);
    ASSERT_TRUE(Xdotool(run.display, "windowmap --sync " + id + " windowfocus --sync " + id));
    Pause(0.5);  // time for the game to answer the focus events
    EXPECT_EQ(run.WaitForScreen(ReadShot(replayDir + (pause ? "/away.png" : "/game.png")), {preview}, pause ? 10 : 1), 0);
    if (!pause) continue;
    run.Click(5, 5);
    EXPECT_EQ(run.WaitForScreen(ReadShot(replayDir + "/back.png"), {preview}), 0);
  }
}

// No KORVALE.CFG: the new file holds the locale's language (LC_ALL, then
// LC_MESSAGES, then LANG; Portuguese for pt), the other settings their defaults.
TEST(DesktopPreferences, FirstStartTakesTheLanguageFromTheLocale) {
  SKIP_WITHOUT_XVFB();
  struct Case { std::vector<std::string> environment; uint8_t language; };
  const Case cases[] = {
      {{"LC_ALL=", "LC_MESSAGES=", "LANG=pt_BR.UTF-8"}, 0},
      {{"LC_ALL=", "LC_MESSAGES=", "LANG=en_GB.UTF-8"}, 1},
      {{"LC_ALL=", "LC_MESSAGES=", "LANG=de_DE.UTF-8"}, 1},
      {{"LC_ALL=", "LC_MESSAGES=pt_PT.UTF-8", "LANG=en_US.UTF-8"}, 0},
      {{"LC_ALL=C", "LC_MESSAGES=pt_PT.UTF-8", "LANG=pt_PT.UTF-8"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment.back());
    const Played p = PlayAndClose("prefs-language", c.environment);
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(ReadBytes(p.dir + "/KORVALE.CFG"), std::vector<uint8_t>({2, 0, 4, 0, 7, 0, c.language, 0, 1}));
  }
}

}  // namespace

// With --undo, Backspace in the mouse form, while the game offers to take
// its last action back, asks for that: an undo line of the recording, which
// replays; without it, Backspace is a key as it always was.
TEST(DesktopPreferences, BackspaceIsTheUndoRequestWithUndo) {
  SKIP_WITHOUT_XVFB();
  for (bool undo : {true, false}) {
    SCOPED_TRACE(undo ? "--undo" : "undo off");
    DesktopRun run;
    if (undo) run.arguments.push_back("--undo");
    const std::string dir = FreshDir("prefs-undo", true);
    ASSERT_TRUE(run.Start(dir));
    // A tile at A0, A0 again for a fine, its message taken, then Backspace.
    for (const auto& [x, y] : {std::pair{400, 259}, {34, 60}, {34, 60}, {5, 5}}) {
      run.Click(x, y);
      Pause(0.3);
    }
    run.Keys("BackSpace");
    Pause(0.3);
    run.Close();
    EXPECT_EQ(run.WaitExit(), 0);
    const std::string recording = RecordingIn(dir);
    EXPECT_EQ(recording.find("undo\n") != std::string::npos, undo) << recording;
    EXPECT_EQ(recording.find("key 0x08\n") != std::string::npos, !undo) << recording;
    const ReplayRun replay = RunReplay(FreshDir("prefs-undo-replay"), recording);
    EXPECT_EQ(replay.status, 0) << replay.errors;
  }
}
