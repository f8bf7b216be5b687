// The desktop game's command line and game folder, seen from outside: what
// --help, --version and a bad command line print, that they create no
// file, and where a played game keeps its files.
#include "desktop_harness.h"
#include "replay_runner.h"
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

bool Empty(const std::string& folder) { return fs::is_empty(folder); }

struct Ran {
  int status = -1;
  std::string out, err;
};

// Runs program with the arguments from the folder cwd with no display, HOME
// at home and XDG_DATA_HOME as given; its output goes to a folder of its own.
Ran RunFrom(const std::string& cwd, const std::string& home, const std::string& dataHome, const std::string& program,
            const std::string& arguments) {
  const std::string logs = FreshDir(fs::path(cwd).filename().string() + "-logs");
  const std::string command = "cd '" + cwd + "' && env -u DISPLAY -u WAYLAND_DISPLAY HOME='" + home +
                              "' XDG_DATA_HOME='" + dataHome + "' timeout 20 '" + program + "' " + arguments +
                              " </dev/null >'" + logs + "/out' 2>'" + logs + "/err'";
  const int status = std::system(command.c_str());
  Ran ran;
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ran.out = Text(logs + "/out");
  ran.err = Text(logs + "/err");
  return ran;
}

struct LineCase {
  const char* name;
  const char* program;
  const char* arguments;
  int status;
  const char* out;  // what standard output starts with
  const char* err;  // all of standard error
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class CommandLine : public testing::TestWithParam<LineCase> {};

TEST_P(CommandLine, AnswersAndCreatesNoFile) {
  const LineCase& c = GetParam();
  const std::string cwd = FreshDir(std::string("cli-") + c.name), home = FreshDir(std::string("cli-home-") + c.name);
  const Ran ran = RunFrom(cwd, home, "", c.program, c.arguments);
  EXPECT_EQ(ran.status, c.status);
  EXPECT_EQ(ran.out.substr(0, std::string(c.out).size()), c.out) << ran.out;
  EXPECT_EQ(ran.err, c.err);
  EXPECT_TRUE(Empty(cwd));
  EXPECT_TRUE(Empty(home));
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, CommandLine,
    testing::Values(
        LineCase{"Help", KORVALE_DESKTOP, "--ega --help", 0, "usage: korvale [OPTION]... [FILE]\n", ""},
        LineCase{"Version", KORVALE_DESKTOP, "--version", 0, "korvale " KORVALE_VERSION "\n", ""},
        LineCase{"UnknownOption", KORVALE_DESKTOP, "--bogus", 2, "",
                 "korvale: unknown option --bogus (see korvale --help)\n"},
        LineCase{"MissingArgument", KORVALE_DESKTOP, "--ega --dir", 2, "",
                 "korvale: option --dir needs DIR (see korvale --help)\n"},
        LineCase{"ReplayHelp", KORVALE_REPLAY, "--help", 0, "usage: korvale-replay SCRIPT", ""},
        LineCase{"ReplayVersion", KORVALE_REPLAY, "--version", 0, "korvale-replay " KORVALE_VERSION "\n", ""}),
    [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

// A game folder that cannot be made (its parent is a file), or a --dir
// that is missing: one line, exit status 1, nothing made.
TEST(Desktop, AGameFolderThatCannotBeUsedIsAnError) {
  const std::string cwd = FreshDir("badfolder"), home = FreshDir("badfolder-home");
  WriteBytes(home + "/file", {});
  Ran ran = RunFrom(cwd, home, home + "/file/data", KORVALE_DESKTOP, "");
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err, "korvale: cannot create the game folder " + home + "/file/data/korvale: Not a directory\n");
  ran = RunFrom(cwd, home, "", KORVALE_DESKTOP, "--dir missing");
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err, "korvale: the game folder " + cwd + "/missing cannot be used: No such file or directory\n");
  EXPECT_TRUE(Empty(cwd));
  EXPECT_EQ(fs::directory_iterator(home)->path().filename(), "file");
}

// A relative XDG_DATA_HOME counts as unset, as the XDG rules say. Without a
// display the settings are still loaded (and made) in the game folder before
// the graphics fail.
TEST(Desktop, ARelativeDataHomeMeansTheDefault) {
  const std::string cwd = FreshDir("relative"), home = FreshDir("relative-home");
  const Ran ran = RunFrom(cwd, home, "data", KORVALE_DESKTOP, "");
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ReadBytes(home + "/.local/share/korvale/KORVALE.CFG").size(), 9u);
  EXPECT_TRUE(Empty(cwd));
}

// Started from an empty folder with no --dir and XDG_DATA_HOME empty: the
// help files are found (in the build tree here), and the settings and
// records appear in ~/.local/share/korvale, made with mode 0700.
TEST(Desktop, PlaysInTheDefaultGameFolder) {
  SKIP_WITHOUT_XVFB();
  const std::string replayDir = FreshDir("xdg-replay", true);
  ASSERT_EQ(RunReplay(replayDir, "mouse on\nshot menu.png\nclick 400 161\nshot help.png\n").status, 3);
  const std::string cwd = FreshDir("xdg"), home = FreshDir("xdg-home"), logs = FreshDir("xdg-logs");
  DesktopRun run;
  run.arguments = {};
  run.logDir = logs;
  ASSERT_TRUE(run.Start(cwd, {"HOME=" + home, "XDG_DATA_HOME="}));
  ASSERT_EQ(run.WaitForScreen(ReadShot(replayDir + "/menu.png")), 0);
  run.Click(400, 161);
  EXPECT_EQ(run.WaitForScreen(ReadShot(replayDir + "/help.png")), 0);
  run.Close();
  EXPECT_EQ(run.WaitExit(), 0);
  const std::string folder = home + "/.local/share/korvale";
  EXPECT_EQ(ReadBytes(folder + "/KORVALE.CFG"), ReadBytes(replayDir + "/KORVALE.CFG"));
  EXPECT_EQ(ReadBytes(folder + "/KORVALE.REC").size(), 3564u);
  for (const std::string& made : {home + "/.local", home + "/.local/share", folder}) {
    struct stat info {};
    ASSERT_EQ(stat(made.c_str(), &info), 0) << made;
    EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
  }
  EXPECT_TRUE(Empty(cwd));
}

// The installed game, started from an empty folder with a HOME of its own:
// it finds the help files in the installed data folder, and writes its
// settings, records (and recordings) only in the game folder: the XDG one,
// or with --dir the folder given.
class Installed : public testing::TestWithParam<bool> {};

TEST_P(Installed, FindsItsHelpAndWritesOnlyInTheGameFolder) {
  SKIP_WITHOUT_XVFB();
  const bool withDir = GetParam();
  const std::string name = withDir ? "installed-dir" : "installed";
  const std::string root = FreshDir(name + "-root");
  const std::string install = "DESTDIR='" + root + "' '" KORVALE_CMAKE "' --install '" KORVALE_BUILD_DIR
                              "' --prefix /usr >/dev/null";
  ASSERT_EQ(std::system(install.c_str()), 0);
  const std::string replayDir = FreshDir(name + "-replay", true);
  ASSERT_EQ(RunReplay(replayDir, "mouse on\nshot menu.png\nclick 400 161\nshot help.png\n").status, 3);

  const std::string cwd = FreshDir(name), home = FreshDir(name + "-home"), logs = FreshDir(name + "-logs");
  const std::string folder = withDir ? FreshDir(name + "-folder") : home + "/data/korvale";
  DesktopRun run;
  run.program = root + "/usr/bin/korvale";
  run.arguments = withDir ? std::vector<std::string>{"--dir", folder} : std::vector<std::string>{};
  run.logDir = logs;
  ASSERT_TRUE(run.Start(cwd, {"HOME=" + home, "XDG_DATA_HOME=" + home + "/data"}));
  ASSERT_EQ(run.WaitForScreen(ReadShot(replayDir + "/menu.png")), 0);
  run.Click(400, 161);
  EXPECT_EQ(run.WaitForScreen(ReadShot(replayDir + "/help.png")), 0);
  run.Close();
  EXPECT_EQ(run.WaitExit(), 0);
  // What the run made, the recordings of its play in the game folder aside.
  std::vector<std::string> made;
  for (const auto& entry : fs::recursive_directory_iterator(withDir ? folder : home))
    if (entry.path().string().rfind(folder + "/recordings", 0) != 0)
      made.push_back(fs::relative(entry.path(), withDir ? folder : home).string());
  std::sort(made.begin(), made.end());
  const std::vector<std::string> expected =
      withDir ? std::vector<std::string>{"KORVALE.CFG", "KORVALE.REC"}
              : std::vector<std::string>{"data", "data/korvale", "data/korvale/KORVALE.CFG", "data/korvale/KORVALE.REC"};
  EXPECT_EQ(made, expected);
  EXPECT_EQ(ReadBytes(folder + "/KORVALE.CFG"), ReadBytes(replayDir + "/KORVALE.CFG"));
  EXPECT_EQ(ReadBytes(folder + "/KORVALE.REC").size(), 3564u);
  EXPECT_TRUE(Empty(cwd));
  if (withDir) {
    EXPECT_TRUE(Empty(home));
  }
}

INSTANTIATE_TEST_SUITE_P(Desktop, Installed, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "WithDir" : "XdgFolder"; });

// Standard error is no terminal here (as in a start from a menu): an error
// that ends the game is also shown in a message box, titled KORVALE, which
// Enter dismisses; then the game ends with the error's status.
struct BoxCase {
  const char* name;
  bool folderFails;  // else the settings file is too short: runtime error 100
  int status;
};

class ErrorBox : public testing::TestWithParam<BoxCase> {};

TEST_P(ErrorBox, ShowsTheErrorThenEnds) {
  SKIP_WITHOUT_XVFB();
  const BoxCase& c = GetParam();
  const std::string dir = FreshDir(std::string("box-") + c.name), logs = FreshDir(std::string("box-logs-") + c.name);
  DesktopRun run;
  run.logDir = logs;
  if (c.folderFails) {
    WriteBytes(dir + "/file", {});
    run.arguments = {"--dir", dir + "/file"};
  } else {
    WriteBytes(dir + "/KORVALE.CFG", {2, 0, 4});
  }
  run.gameWindow = false;
  ASSERT_TRUE(run.Start(dir));
  const unsigned long box = run.WaitForOtherWindow("KORVALE");
  ASSERT_NE(box, 0u) << "no message box";
  EXPECT_EQ(waitpid(run.game, nullptr, WNOHANG), 0) << "the game ended before the box was closed";
  Xdotool(run.display, "windowfocus --sync " + std::to_string(box) + " key Return");
  EXPECT_EQ(run.WaitExit(), c.status);
  const std::string expected = c.folderFails ? "korvale: the game folder " + dir + "/file is not a folder\n"
                                             : "Runtime error 100: disk read error (KORVALE.CFG)\n";
  EXPECT_EQ(Text(logs + "/stderr.txt"), expected);
}

INSTANTIATE_TEST_SUITE_P(Desktop, ErrorBox,
                         testing::Values(BoxCase{"GameFolder", true, 1}, BoxCase{"RuntimeError", false, 100}),
                         [](const testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

// The window's class is the application's id, and its icon is the tile that
// the build drew for the icon theme.
TEST(Desktop, WindowHasTheAppIdAndTheDrawnIcon) {
  SKIP_WITHOUT_XVFB();
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&png, KORVALE_BUILD_DIR "/icons/64.png"));
  png.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
  ASSERT_TRUE(png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr));
  ASSERT_EQ(png.width, 64u);

  DesktopRun run;
  ASSERT_TRUE(run.Start(FreshDir("icon", true)));
  EXPECT_EQ(run.WindowClass(), "org.korvale.Korvale org.korvale.Korvale");
  const Capture icon = run.WindowIcon();
  ASSERT_EQ(icon.width, 64);
  ASSERT_EQ(icon.height, 64);
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 64; x++) {
      const uint8_t* p = &rgb[static_cast<size_t>(y * 64 + x) * 3];
      ASSERT_EQ(icon.At(x, y), static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2])) << x << "," << y;
    }
  // The four triangles, each in its own colour.
  const uint32_t sides[4] = {icon.At(32, 8), icon.At(56, 32), icon.At(32, 56), icon.At(8, 32)};
  for (int i = 0; i < 4; i++)
    for (int j = i + 1; j < 4; j++) EXPECT_NE(sides[i], sides[j]);
}

}  // namespace
