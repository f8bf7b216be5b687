// A game played with a pad alone, SDL's virtual pad pressed through the
// game's KORVALE_TEST_PAD pipe: from the main menu to a tile placed, the
// game left and a name chosen letter by letter into the records; the run's
// recording holds the keys and clicks the pad stood for and replays to the
// same files.
#include "desktop_harness.h"
#include "replay_runner.h"
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The pipe's writing end, once the game has opened it to read.
int OpenPipe(const std::string& path) {
  for (int i = 0; i < 200; i++) {
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0 || errno != ENXIO) return fd;
    Pause(0.05);
  }
  return -1;
}

}  // namespace

TEST(Gamepad, AGameToARecordEntryWithThePadAlone) {
  if (!XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
  const std::string dir = FreshDir("gamepad", true);
  const std::string pipe = dir + "-pad";
  unlink(pipe.c_str());
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  DesktopRun run;
  ASSERT_TRUE(run.Start(dir, {"KORVALE_TEST_PAD=" + pipe}));
  const int fd = OpenPipe(pipe);
  ASSERT_GE(fd, 0) << "the game reads the pad's pipe";
  // The main menu: from the screen's middle to "Game" and into it; the
  // stick to a cell of the empty board, the tile placed; Menu (Back) leaves
  // the game, whose score enters the records: the name "BC" (A, B; kept;
  // B, C; Enter), and a click to go on.
  const std::string presses =
      "Right\nDown\nA\nstick -1 0\nstick 0 0\nA\nBack\nUp\nUp\nA\nUp\nUp\nStart\nA\n";
  ASSERT_EQ(write(fd, presses.data(), presses.size()), static_cast<ssize_t>(presses.size()));
  close(fd);
  // The record is written the moment its name is stored.
  const std::string name("\x02" "BC");
  auto records = [&] {
    const std::vector<uint8_t> bytes = ReadBytes(dir + "/KORVALE.REC");
    return std::string(bytes.begin(), bytes.end());
  };
  for (int i = 0; i < 600 && records().find(name) == std::string::npos; i++) Pause(0.05);
  EXPECT_NE(records().find(name), std::string::npos) << "the name chosen with the pad";
  run.Close();
  ASSERT_EQ(run.WaitExit(), 0);

  const std::string recording = RecordingIn(dir);
  // The letters typed in place (Backspace is 0x08) and Enter, as keys.
  for (const char* key : {"key A\n", "key 0x08\n", "key B\n", "key C\n", "key 0x0D\n"})
    EXPECT_NE(recording.find(key), std::string::npos) << key;
  EXPECT_EQ(recording.find("\nkey F10\n"), std::string::npos) << "the mouse form's Menu is its button's click";
  const std::string replayDir = FreshDir("gamepad-replay");
  const ReplayRun replay = RunReplay(replayDir, recording);
  EXPECT_EQ(replay.status, 0) << replay.errors;
  EXPECT_EQ(ReadBytes(replayDir + "/KORVALE.REC"), ReadBytes(dir + "/KORVALE.REC"));
  unlink(pipe.c_str());
}
