// The desktop game in a real X window: what it shows against the replay
// host's shots of the same state, its cursor, its keys, its closing.
#include "desktop_harness.h"
#include "io/input.h"
#include "replay_runner.h"
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/wait.h>

namespace {

// The main menu's "Mouse off" button, and the tile to place, which is
// random on each host.
constexpr int MouseOffX = 400, MouseOffY = 326;
const Area PreviewCell{385, 80, 411, 120};
const std::string ToKeyboardMenu = "mouse on\nclick 400 326\n";

// Runs a replay script whose "shot NAME.png" lines name the states to
// compare; returns the shots by name.
std::map<std::string, Shot> ReplayShots(const std::string& name, const std::string& script,
                                        const std::vector<std::string>& shots) {
  const std::string dir = FreshDir(name + "-replay", true);
  const ReplayRun run = RunReplay(dir, script);
  EXPECT_EQ(run.status, 3) << run.errors;
  std::map<std::string, Shot> result;
  for (const std::string& shot : shots) result[shot] = ReadShot(dir + "/" + shot + ".png");
  return result;
}

TEST(Desktop, TitleScreenAndBothMenuFormsMatchTheReplayHost) {
  SKIP_WITHOUT_XVFB();
  auto shots = ReplayShots("menu", "mouse on\nshot mouse.png\nclick 400 326\nshot keyboard.png\n",
                           {"mouse", "keyboard"});
  DesktopRun run;
  ASSERT_TRUE(run.Start(FreshDir("menu", true)));
  const Capture first = run.Grab();
  // The largest whole factor that fits 1400 x 1100: 2.
  EXPECT_EQ(first.width, 1280);
  EXPECT_EQ(first.height, 960);
  EXPECT_EQ(run.WaitForScreen(shots["mouse"]), 0);
  run.Click(MouseOffX, MouseOffY);
  EXPECT_EQ(run.WaitForScreen(shots["keyboard"]), 0);
}

// KORVALE_DISPLAY=ega: the 640 x 350 screen, its "Mouse off" button at
// Y(326) = 237.
TEST(Desktop, EgaScreenIsStretchedToFourByThree) {
  SKIP_WITHOUT_XVFB();
  auto shots = ReplayShots("ega", "display ega\nmouse on\nshot mouse.png\nclick 400 237\nshot keyboard.png\n",
                           {"mouse", "keyboard"});
  ASSERT_EQ(shots["mouse"].height, 350);
  DesktopRun run;
  run.screenHeight = 350;
  ASSERT_TRUE(run.Start(FreshDir("ega", true), {"KORVALE_DISPLAY=ega"}));
  const Capture first = run.Grab();
  EXPECT_EQ(first.width * 3, first.height * 4);
  EXPECT_EQ(run.WaitForScreen(shots["mouse"]), 0);
  run.Click(400, 237);
  EXPECT_EQ(run.WaitForScreen(shots["keyboard"]), 0);
}

TEST(Desktop, ResizedWindowKeepsTheShapeAndMapsClicks) {
  SKIP_WITHOUT_XVFB();
  auto shots = ReplayShots("resize", "mouse on\nshot mouse.png\nclick 400 326\nshot keyboard.png\n",
                           {"mouse", "keyboard"});
  DesktopRun run;
  ASSERT_TRUE(run.Start(FreshDir("resize", true)));
  run.Resize(1000, 600);
  EXPECT_EQ(run.WaitForScreen(shots["mouse"]), 0);
  const Capture wide = run.Grab();
  ASSERT_EQ(wide.width, 1000);
  ASSERT_EQ(wide.height, 600);
  // 800 x 600 in the middle, black bars beside it.
  for (int y : {0, 300, 599}) {
    EXPECT_EQ(wide.At(0, y), 0u);
    EXPECT_EQ(wide.At(99, y), 0u);
    EXPECT_EQ(wide.At(900, y), 0u);
    EXPECT_EQ(wide.At(999, y), 0u);
  }
  run.Click(MouseOffX, MouseOffY);
  EXPECT_EQ(run.WaitForScreen(shots["keyboard"]), 0);
  // Hidden and shown again, the window is drawn anew.
  const std::string id = std::to_string(run.window);
  ASSERT_TRUE(Xdotool(run.display, "windowunmap --sync " + id + " windowmap --sync " + id));
  EXPECT_EQ(run.WaitForScreen(shots["keyboard"]), 0);
}

// Between whole factors: the screen at 2 x (the largest whole factor that
// fits 1333 x 1000) stretched smoothly, every pixel the same span with a
// blended seam between neighbours, as the harness's own scaling has it.
TEST(Desktop, EvenPixelsAtAFractionalWindowSize) {
  SKIP_WITHOUT_XVFB();
  auto shots = ReplayShots("even", "mouse on\nshot mouse.png\n", {"mouse"});
  DesktopRun run;
  ASSERT_TRUE(run.Start(FreshDir("even", true)));
  run.Resize(1340, 1000);  // still on the X screen, so that it can be grabbed
  EXPECT_EQ(run.WaitForScreen(shots["mouse"]), 0);
  const Capture window = run.Grab();
  ASSERT_EQ(window.width, 1340);
  // Seams show colours of no register; plain nearest scaling has none.
  const Shot& shot = shots["mouse"];
  int blended = 0;
  for (int y = 0; y < 1000; y++)
    for (int x = 3; x < 3 + 1333; x++)
      blended += std::find(shot.colours, shot.colours + 16, window.At(x, y)) == shot.colours + 16;
  EXPECT_GT(blended, 10000);
  EXPECT_EQ(window.At(2, 500), 0u) << "black beside the picture";
}

// --integer-scale: whole factors only, centred, black borders; clicks map
// into the smaller picture.
TEST(Desktop, IntegerScaleKeepsWholeFactorsWithBlackBorders) {
  SKIP_WITHOUT_XVFB();
  auto shots = ReplayShots("integer", "mouse on\nshot mouse.png\nclick 400 326\nshot keyboard.png\n",
                           {"mouse", "keyboard"});
  DesktopRun run;
  run.arguments = {"--dir", ".", "--integer-scale"};
  ASSERT_TRUE(run.Start(FreshDir("integer", true)));
  EXPECT_EQ(run.WaitForScreen(shots["mouse"]), 0) << "1280 x 960: a whole factor already";
  run.Resize(1000, 600);
  EXPECT_EQ(run.WaitForScreen(shots["mouse"]), 0);
  // 640 x 480 at (180, 60): factor 1, where the even scaling would fill 800 x 600.
  const Capture window = run.Grab();
  ASSERT_EQ(window.width, 1000);
  for (int i = 0; i < 600; i += 50) {
    EXPECT_EQ(window.At(179, i), 0u);
    EXPECT_EQ(window.At(820, i), 0u);
  }
  for (int i = 0; i < 1000; i += 50) {
    EXPECT_EQ(window.At(i, 59), 0u);
    EXPECT_EQ(window.At(i, 540), 0u);
  }
  run.Click(MouseOffX, MouseOffY);
  EXPECT_EQ(run.WaitForScreen(shots["keyboard"]), 0);
}

// Alt+Enter asks the window manager for desktop full screen and back; with
// --fullscreen the window starts full screen.
class FullScreen : public testing::TestWithParam<bool> {};

TEST_P(FullScreen, AltEnterToggles) {
  SKIP_WITHOUT_XVFB();
  const bool startFull = GetParam();
  ASSERT_EQ(std::system("command -v matchbox-window-manager >/dev/null"), 0)
      << "matchbox-window-manager is not installed";
  auto shots = ReplayShots("fullscreen", ToKeyboardMenu + "shot keyboard.png\n", {"keyboard"});
  DesktopRun run;
  run.windowManager = true;
  if (startFull) run.arguments.push_back("--fullscreen");
  ASSERT_TRUE(run.Start(FreshDir(startFull ? "fullscreen-start" : "fullscreen", true)));
  const auto fullScreen = [&run] {
    for (const std::string& name : run.WindowState())
      if (name == "_NET_WM_STATE_FULLSCREEN") return true;
    return false;
  };
  // The window manager takes its time to change the state (on a busy machine
  // seconds): true once it has.
  const auto becomes = [&](bool expected) {
    bool now = !expected;
    for (int tries = 0; tries < 400 && now != expected; tries++, Pause(0.05)) now = fullScreen();
    return now == expected;
  };
  if (startFull) {
    EXPECT_TRUE(becomes(true));
    for (int tries = 0; tries < 400 && run.Grab().width != 1400; tries++) Pause(0.05);
    EXPECT_EQ(run.Grab().width, 1400);
  } else {
    EXPECT_FALSE(fullScreen());
  }
  run.Click(MouseOffX, MouseOffY);
  ASSERT_EQ(run.WaitForScreen(shots["keyboard"]), 0);
  for (bool expected : {!startFull, startFull}) {
    run.Keys("alt+Return");
    EXPECT_TRUE(becomes(expected)) << expected;
  }
  EXPECT_EQ(run.WaitForScreen(shots["keyboard"]), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktop, FullScreen, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Started" : "Windowed"; });

TEST(Desktop, GameAndPaletteSwitchMatchTheReplayHost) {
  SKIP_WITHOUT_XVFB();
  auto shots =
      ReplayShots("game", ToKeyboardMenu + "shot keyboard.png\nkey 4\nshot game.png\nkey F2\nshot palette.png\n",
                  {"keyboard", "game", "palette"});
  DesktopRun run;
  ASSERT_TRUE(run.Start(FreshDir("game", true)));
  run.Click(MouseOffX, MouseOffY);
  ASSERT_EQ(run.WaitForScreen(shots["keyboard"]), 0);
  run.Keys("4");
  EXPECT_EQ(run.WaitForScreen(shots["game"], {PreviewCell}), 0);
  run.Keys("F2");
  EXPECT_EQ(run.WaitForScreen(shots["palette"], {PreviewCell}), 0);
}

// The hand of the mouse driver's masks, one cursor pixel per screen pixel
// (2 x 2 at the factor 2): screen mask 0 and cursor mask 0 black, 0 and 1
// white, 1 and 0 transparent. Shown only while the game waits for a click.
TEST(Desktop, CursorIsTheHandOnlyWhileAClickIsAwaited) {
  SKIP_WITHOUT_XVFB();
  DesktopRun run;
  ASSERT_TRUE(run.Start(FreshDir("cursor", true)));
  ASSERT_TRUE(Xdotool(run.display, "mousemove --window " + std::to_string(run.window) + " 20 20"));
  int hotX = -1, hotY = -1;
  Capture hand;
  for (int tries = 0; tries < 400 && hand.width != 32; tries++, Pause(0.05)) hand = run.Cursor(hotX, hotY);
  ASSERT_EQ(hand.width, 32);
  ASSERT_EQ(hand.height, 32);
  EXPECT_EQ(hotX, 2 * MouseCursorShape[32]);
  EXPECT_EQ(hotY, 2 * MouseCursorShape[33]);
  int wrong = 0;
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) {
      const uint16_t bit = static_cast<uint16_t>(0x8000 >> (x / 2));
      const bool screenBit = MouseCursorShape[y / 2] & bit, cursorBit = MouseCursorShape[16 + y / 2] & bit;
      const uint32_t expected = screenBit ? 0 : cursorBit ? 0xFFFFFFFF : 0xFF000000;
      const uint32_t pixel = hand.At(x, y);
      wrong += screenBit ? (pixel >> 24) != 0 : pixel != expected;
    }
  EXPECT_EQ(wrong, 0);
  // The keyboard menu waits for a key: no cursor.
  run.Click(MouseOffX, MouseOffY);
  bool hidden = false;
  for (int tries = 0; tries < 400 && !hidden; tries++, Pause(0.05)) {
    const Capture now = run.Cursor(hotX, hotY);
    hidden = now.width > 0;
    for (uint32_t pixel : now.pixels) hidden = hidden && (pixel >> 24) == 0;
  }
  EXPECT_TRUE(hidden);
}

// A game left after one placement enters the records: the gallery and the
// name entry follow. The entry's row (its score depends on the thinking
// time) is left out when waiting for that screen.
const std::string ToNameEntry = ToKeyboardMenu + "shot menu.png\nkey 4\nkey a\nkey 0\nkey F10\nshot name.png\n";
const Area FirstGalleryRow{200, 140, 639, 164};

void StartNameEntry(DesktopRun& run, const std::string& dir, const std::vector<std::string>& environment = {}) {
  auto shots = ReplayShots("name", ToNameEntry, {"menu", "name"});
  ASSERT_TRUE(run.Start(dir, environment));
  run.Click(MouseOffX, MouseOffY);
  ASSERT_EQ(run.WaitForScreen(shots["menu"]), 0);
  run.Keys("4 a 0 F10");
  ASSERT_EQ(run.WaitForScreen(shots["name"], {FirstGalleryRow}), 0);
}

// Typed text arrives once per key, upper-cased by the game; Alt+K, Ctrl+K
// and Alt+Enter (full screen) type nothing; Backspace and Enter work; the
// records reach the file when the program ends.
TEST(Desktop, NameEntryTakesEachKeyOnce) {
  SKIP_WITHOUT_XVFB();
  const std::string dir = FreshDir("name", true);
  DesktopRun run;
  StartNameEntry(run, dir);
  run.Type("kx");
  run.Keys("BackSpace alt+k ctrl+k alt+Return");
  run.Type("eys");
  run.Keys("Return space 9");
  ASSERT_EQ(run.WaitExit(), 0);
  const std::vector<uint8_t> records = ReadBytes(dir + "/KORVALE.REC");
  ASSERT_EQ(records.size(), 3564u);
  // The name as stored: its length, then its characters.
  const std::string text(records.begin(), records.end());
  EXPECT_NE(text.find("\x04KEYS"), std::string::npos);
}

// Closed in the name entry, the program still saves the new record. No
// sound device here: the placement plays silently.
TEST(Desktop, ClosedInTheNameEntrySavesTheRecord) {
  SKIP_WITHOUT_XVFB();
  const std::string emptyDir = FreshDir("name-closed-replay", true);
  ASSERT_EQ(RunReplay(emptyDir, "close\n").status, 0);
  const std::string dir = FreshDir("name-closed", true);
  DesktopRun run;
  StartNameEntry(run, dir, {"SDL_AUDIODRIVER=none"});
  run.Close();
  EXPECT_EQ(run.WaitExit(), 0);
  const std::vector<uint8_t> records = ReadBytes(dir + "/KORVALE.REC");
  EXPECT_EQ(records.size(), 3564u);
  EXPECT_NE(records, ReadBytes(emptyDir + "/KORVALE.REC"));
}

// Closing the window or a signal, at the main menu or in a game: the
// shutdown saves the records file, the same as the replay host's, exit 0.
struct QuitCase {
  const char* name;
  bool inGame;
  int signal;  // 0: the window is closed
};

class Quit : public testing::TestWithParam<QuitCase> {};

TEST_P(Quit, SavesTheRecordsAndEndsWithZero) {
  SKIP_WITHOUT_XVFB();
  const QuitCase& c = GetParam();
  const std::string name = std::string("quit-") + c.name;
  const std::string steps = c.inGame ? ToKeyboardMenu + "shot menu.png\nkey 4\n" : "mouse on\n";
  auto shots = ReplayShots(name, steps + "shot here.png\n",
                           c.inGame ? std::vector<std::string>{"menu", "here"} : std::vector<std::string>{"here"});
  const std::string replayDir = FreshDir(name + "-closed", true);
  ASSERT_EQ(RunReplay(replayDir, steps + "close\n").status, 0);

  const std::string dir = FreshDir(name, true);
  DesktopRun run;
  ASSERT_TRUE(run.Start(dir));
  if (c.inGame) {
    run.Click(MouseOffX, MouseOffY);
    ASSERT_EQ(run.WaitForScreen(shots["menu"]), 0);
    run.Keys("4");
  }
  ASSERT_EQ(run.WaitForScreen(shots["here"], {PreviewCell}), 0);
  if (c.signal)
    kill(run.game, c.signal);
  else
    run.Close();
  EXPECT_EQ(run.WaitExit(), 0);
  const std::vector<uint8_t> records = ReadBytes(dir + "/KORVALE.REC");
  EXPECT_EQ(records.size(), 3564u);
  EXPECT_EQ(records, ReadBytes(replayDir + "/KORVALE.REC"));
}

INSTANTIATE_TEST_SUITE_P(Desktop, Quit,
                         testing::Values(QuitCase{"MenuClosed", false, 0}, QuitCase{"GameClosed", true, 0},
                                         QuitCase{"MenuSigterm", false, SIGTERM},
                                         QuitCase{"GameSigint", true, SIGINT},
                                         QuitCase{"MenuSighup", false, SIGHUP}),
                         [](const testing::TestParamInfo<QuitCase>& info) { return info.param.name; });

// Signals that the parent set to be ignored (nohup) stay ignored: the game
// plays on and ends when its window is closed.
TEST(Desktop, IgnoredInterruptAndHangUpStayIgnored) {
  SKIP_WITHOUT_XVFB();
  const std::string dir = FreshDir("ignored-signals", true);
  auto shots = ReplayShots("ignored-signals", "mouse on\nshot menu.png\n", {"menu"});
  DesktopRun run;
  run.ignoredSignals = {SIGINT, SIGHUP};
  ASSERT_TRUE(run.Start(dir));
  ASSERT_EQ(run.WaitForScreen(shots["menu"]), 0);
  kill(run.game, SIGINT);
  kill(run.game, SIGHUP);
  usleep(500000);
  EXPECT_EQ(waitpid(run.game, nullptr, WNOHANG), 0) << "the game still runs";
  run.Close();
  EXPECT_EQ(run.WaitExit(), 0);
}

// Every file under folder with its bytes.
std::map<std::string, std::vector<uint8_t>> FolderBytes(const std::string& folder) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    files[entry.path().string()] = entry.is_regular_file() ? ReadBytes(entry.path().string()) : std::vector<uint8_t>{};
  return files;
}

// A second run in the folder of a running game is refused before it touches
// any file; once the first is killed, the folder is free again.
TEST(Desktop, ASecondRunInTheFolderIsRefused) {
  SKIP_WITHOUT_XVFB();
  const std::string dir = FreshDir("second-run", true), logs = FreshDir("second-run-logs");
  DesktopRun first;
  ASSERT_TRUE(first.Start(dir));
  const auto before = FolderBytes(dir);
  // No display for the second: the message box cannot wait for a click.
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME='" + logs + "' timeout 20 '" +
                              KORVALE_DESKTOP + "' --dir '" + dir + "' </dev/null >'" + logs + "/out' 2>'" + logs +
                              "/err'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::vector<uint8_t> err = ReadBytes(logs + "/err");
  EXPECT_EQ(std::string(err.begin(), err.end()), "KORVALE is already running in this folder\n");
  EXPECT_EQ(FolderBytes(dir), before) << "the second run touched no file";

  kill(first.game, SIGKILL);
  first.WaitExit();
  DesktopRun again;
  EXPECT_TRUE(again.Start(dir)) << "a killed run holds no lock";
}

// Without a display the program prints the graphics failure line, does not
// wait for a key (standard input is no terminal) and ends with 0.
TEST(Desktop, WithoutADisplayPrintsTheFailureLine) {
  const std::string replayDir = FreshDir("nodisplay-replay");
  const ReplayRun replay = RunReplay(replayDir, "display none\n");
  ASSERT_EQ(replay.Lines("console ").size(), 1u);
  const std::string expected = replay.Lines("console ")[0].substr(8) + "\n";

  const std::string dir = FreshDir("nodisplay");
  const std::string command = "cd '" + dir +
                              "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 '" KORVALE_DESKTOP
                              "' --dir . </dev/null >stdout.txt 2>/dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::vector<uint8_t> out = ReadBytes(dir + "/stdout.txt");
  EXPECT_EQ(std::string(out.begin(), out.end()), expected);
}

}  // namespace
