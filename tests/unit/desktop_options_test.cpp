// The desktop game's command line: each option, --name=value, and the one
// line of a bad command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "host/desktop/options.h"

namespace {

OptionsResult Parse(std::vector<const char*> args, DesktopOptions& options, std::string& error) {
  args.insert(args.begin(), "korvale");
  return ParseOptions(static_cast<int>(args.size()), args.data(), options, error);
}

TEST(DesktopOptions, NoneGivenPlaysWithTheDefaults) {
  DesktopOptions options;
  std::string error;
  EXPECT_EQ(Parse({}, options, error), OptionsResult::Run);
  EXPECT_TRUE(options.dir.empty());
  EXPECT_FALSE(options.ega || options.fullScreen || options.integerScale);
}

TEST(DesktopOptions, FlagsAndAFolderMadeAbsolute) {
  DesktopOptions options;
  std::string error;
  EXPECT_EQ(Parse({"--ega", "--fullscreen", "--integer-scale", "--dir", "some/../games"}, options, error),
            OptionsResult::Run);
  EXPECT_TRUE(options.ega && options.fullScreen && options.integerScale);
  EXPECT_EQ(options.dir, (std::filesystem::current_path() / "games").string());
  EXPECT_EQ(Parse({"--dir=/tmp/x/"}, options, error), OptionsResult::Run);
  EXPECT_EQ(options.dir, "/tmp/x/");
}

TEST(DesktopOptions, HelpAndVersionWinOverTheRest) {
  DesktopOptions options;
  std::string error;
  EXPECT_EQ(Parse({"--ega", "--help", "--bogus"}, options, error), OptionsResult::Help);
  EXPECT_EQ(Parse({"--version"}, options, error), OptionsResult::Version);
  const std::string usage = UsageText();
  for (const char* name : {"--dir DIR", "--ega", "--fullscreen", "--integer-scale", "--help", "--version"})
    EXPECT_NE(usage.find(name), std::string::npos) << name;
}

// A plain argument is the recording to watch, as with --watch: what the
// desktop entry's Exec=korvale %f gives for a file opened in a file manager.
TEST(DesktopOptions, APlainArgumentIsTheRecordingToWatch) {
  for (std::vector<const char*> args : {std::vector<const char*>{"runs/../r.txt"}, {"--watch", "runs/../r.txt"},
                                        {"--fullscreen", "r.txt", "--ega"}, {"--watch=r.txt"}}) {
    DesktopOptions options;
    std::string error;
    EXPECT_EQ(Parse(args, options, error), OptionsResult::Run) << args[0];
    EXPECT_EQ(options.watch, (std::filesystem::current_path() / "r.txt").string()) << args[0];
  }
  EXPECT_NE(UsageText().find("[FILE]"), std::string::npos);
}

struct BadCase {
  std::vector<const char*> args;
  const char* error;
};

TEST(DesktopOptions, ABadCommandLineNamesWhatIsWrong) {
  const BadCase cases[] = {
      {{"--bogus"}, "korvale: unknown option --bogus (see korvale --help)"},
      {{"-x"}, "korvale: unknown option -x (see korvale --help)"},
      {{"a.txt", "b.txt"}, "korvale: unexpected argument b.txt (see korvale --help)"},
      {{"--watch", "a.txt", "b.txt"}, "korvale: unexpected argument b.txt (see korvale --help)"},
      {{""}, "korvale: unexpected argument  (see korvale --help)"},
      {{"--dir"}, "korvale: option --dir needs DIR (see korvale --help)"},
      {{"--dir="}, "korvale: option --dir needs DIR (see korvale --help)"},
      {{"--ega=yes"}, "korvale: option --ega takes no argument (see korvale --help)"},
  };
  for (const BadCase& c : cases) {
    DesktopOptions options;
    std::string error;
    EXPECT_EQ(Parse(c.args, options, error), OptionsResult::Bad) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
