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
  const std::string path =
      (std::filesystem::temp_directory_path() / ("korvale-blank-" + std::to_string(getpid()) + ".png")).string();
  for (auto [display, height] : {std::pair{"vga", 480}, std::pair{"ega", 350}}) {
    LastFrame = ReplayFrame();
    StartReplay({{1, "display", display}, {2, "shot", path}, {3, "key", "x"}});
    HostWaitInput();
    EXPECT_EQ(PngSize(path), std::make_pair(640, height)) << display;
    ASSERT_EQ(LastFrame.width * LastFrame.height, 640 * height);
    ASSERT_NE(LastFrame.pixels, nullptr);
    EXPECT_EQ(std::count(LastFrame.pixels, LastFrame.pixels + 640 * height, 0), 640 * height) << "register 0";
  }
  std::filesystem::remove(path);
  LastFrame = ReplayFrame();
}

}  // namespace
