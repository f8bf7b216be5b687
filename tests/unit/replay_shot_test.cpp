// The replay host's shot before the program has shown any frame.
#include "host/host.h"
#include "host/replay/replay.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

// Width and height from a PNG's header.
std::pair<int, int> PngSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 24) return {0, 0};
  auto be32 = [&b](size_t at) { return b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]; };
  return {be32(16), be32(20)};
}

TEST(ReplayShot, BeforeAnyFrameShowsTheBlankScreenOfTheDisplay) {
  // A shot is a plain name in the current folder: a folder of the test's own.
  namespace fs = std::filesystem;
  const fs::path previous = fs::current_path();
  const fs::path dir = fs::temp_directory_path() / ("korvale-blank-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  for (auto [display, height] : {std::pair{"vga", 480}, std::pair{"ega", 350}}) {
    LastFrame = ReplayFrame();
    ReplayScript script;
    ASSERT_EQ(ParseReplayScript(std::string("display ") + display + "\nshot blank.png\nkey x\n", script), "");
    StartReplay(std::move(script));
    HostWaitInput();
    EXPECT_EQ(PngSize("blank.png"), std::make_pair(640, height)) << display;
    ASSERT_EQ(LastFrame.width * LastFrame.height, 640 * height);
    ASSERT_NE(LastFrame.pixels, nullptr);
    EXPECT_EQ(std::count(LastFrame.pixels, LastFrame.pixels + 640 * height, 0), 640 * height) << "register 0";
  }
  fs::current_path(previous);
  fs::remove_all(dir);
  LastFrame = ReplayFrame();
}

}  // namespace
