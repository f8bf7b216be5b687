// Input that arrives while the game is busy (a sound playing) waits for its
// next look, as a DOS keyboard buffer and mouse driver kept it: the name
// entry's first step discards keys typed during the game-over tones, and
// presses during a chirp are one press of the next poll. The recording says
// so with busy lines and replays the run exactly. Text typed reaches the
// game as code page 437, a character it lacks as nothing.
#include "desktop_harness.h"
#include "replay_runner.h"
#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

constexpr int MouseOffX = 400, MouseOffY = 326;
const std::vector<uint8_t> MiniFourColours = {1, 0, 4, 0, 7, 0, 1, 0, 1};
// The name entry's row (its score depends on the thinking time) and the tile
// to place (random on each host).
const Area FirstGalleryRow{200, 140, 639, 164};
const Area PreviewCell{385, 80, 411, 120};

// The records table with every entry of the smallest board's four-colour
// list at the lowest score: any score enters it.
std::vector<uint8_t> LowestScores() {
  std::vector<uint8_t> table = ClearedTable();
  for (size_t at = 13; at < 12 * 33; at += 33) table[at + 3] = 0x80;
  return table;
}

// The replay host's shot at the end of script, run on the files given.
Shot ShotOf(const std::string& name, const std::vector<uint8_t>& records, const std::string& script) {
  const std::string dir = FreshDir(name, true);
  WriteBytes(dir + "/KORVALE.CFG", MiniFourColours);
  if (!records.empty()) WriteBytes(dir + "/KORVALE.REC", records);
  EXPECT_EQ(RunReplay(dir, script + "shot s.png\n").status, 3);
  return ReadShot(dir + "/s.png");
}

// The game on the smallest board with four colours, at the keyboard form of
// the main menu, or the mouse form's game.
void StartGame(DesktopRun& run, const std::string& dir, const std::vector<uint8_t>& records, bool mouse) {
  WriteBytes(dir + "/KORVALE.CFG", MiniFourColours);
  if (!records.empty()) WriteBytes(dir + "/KORVALE.REC", records);
  ASSERT_TRUE(run.Start(dir));
  if (mouse) {
    run.Click(400, 260);
    EXPECT_EQ(run.WaitForScreen(ShotOf("busy-game", records, "mouse on\nclick 400 260\n"), {PreviewCell}), 0);
  } else {
    run.Click(MouseOffX, MouseOffY);
    EXPECT_EQ(run.WaitForScreen(ShotOf("busy-menu", records, "mouse on\nclick 400 326\n")), 0);
  }
}

// The recording of the run, replayed in an empty folder: its expect lines
// hold; its trace.
ReplayRun Replayed(const std::string& dir, const std::string& name) {
  const std::string recording = RecordingIn(dir);
  EXPECT_NE(recording.find("\nbusy "), std::string::npos) << recording;
  const ReplayRun replay = RunReplay(FreshDir(name), recording);
  EXPECT_EQ(replay.status, 0) << replay.errors;
  return replay;
}

// The first entry's name in the smallest board's four-colour list.
std::string FirstName(const std::string& dir) {
  const std::vector<uint8_t> table = ReadBytes(dir + "/KORVALE.REC");
  if (table.size() < 13) return "?";
  return std::string(table.begin() + 1, table.begin() + 1 + std::min<uint8_t>(table[0], 12));
}

}  // namespace

// 42 passes end the deal; the last one's game-over tones last 700 ms, and
// Space (for the game-over message), Q and R typed during them are all in
// the buffer after them: Space takes the message, the name entry discards Q
// and R, and the name stored is empty. Whenever the keys come before the
// name entry, the outcome is the same.
TEST(BusyInput, KeysTypedDuringTheGameOverTonesAreDiscardedByTheNameEntry) {
  SKIP_WITHOUT_XVFB();
  const std::string dir = FreshDir("busy-keys", true);
  DesktopRun run;
  StartGame(run, dir, LowestScores(), false);
  std::string passes = "4";
  for (int pass = 0; pass < 41; pass++) passes += " p";
  run.Keys(passes);
  Xdotool(run.display, "key --delay 60 p space q r");
  std::string script = "mouse on\nclick 400 326\nkey 4\n";
  for (int pass = 0; pass < 42; pass++) script += "key p\n";
  ASSERT_EQ(run.WaitForScreen(ShotOf("busy-name", LowestScores(), script + "key Space\n"), {FirstGalleryRow}), 0);
  run.Keys("Return space 9");
  ASSERT_EQ(run.WaitExit(), 0);
  EXPECT_EQ(FirstName(dir), "");
  Replayed(dir, "busy-keys-replay");
}

// Three presses on Mirror 8 ms apart: the first mirrors the tile, the next
// two come during its 36 ms chirp and are one press of the next poll, which
// mirrors it once more; on a slow machine all three may be one poll. Never
// three mirrors.
TEST(BusyInput, PressesDuringAChirpAreOnePress) {
  SKIP_WITHOUT_XVFB();
  const std::string dir = FreshDir("busy-presses", true);
  DesktopRun run;
  StartGame(run, dir, {}, true);
  run.Click(398, 212, 3);
  Pause(0.5);
  run.Close();
  ASSERT_EQ(run.WaitExit(), 0);
  const ReplayRun replay = Replayed(dir, "busy-presses-replay");
  const std::vector<std::string> chirps = replay.Lines("tone 814");
  EXPECT_GE(chirps.size(), 1u);
  EXPECT_LE(chirps.size(), 2u) << replay.trace;
}

// "João": ã is no character of code page 437 and types nothing; é (82h) is
// one, which the name entry refuses.
TEST(BusyInput, TextTypesOnlyWhatCodePage437Has) {
  SKIP_WITHOUT_XVFB();
  const std::string dir = FreshDir("typed-name", true);
  DesktopRun run;
  StartGame(run, dir, {}, false);
  run.Keys("4 a 0 F10");
  ASSERT_EQ(run.WaitForScreen(ShotOf("typed-name-replay", {}, "mouse on\nclick 400 326\nkey 4\nkey a\nkey 0\nkey F10\n"),
                              {FirstGalleryRow}),
            0);
  run.Type("Joãoé");
  run.Keys("Return space 9");
  ASSERT_EQ(run.WaitExit(), 0);
  EXPECT_EQ(FirstName(dir), "JOO");
}
