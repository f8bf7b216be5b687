// The undo preference through korvale-replay: a refused placement's fine, an
// accepted placement and a pass taken back, by Backspace in the keyboard
// form and by an undo line in the mouse form, leave the game as it was before
// them; one action is taken back once; such a game enters no records, and
// the verifier says so; with undo off, Backspace and undo lines change
// nothing.
#include "replay_runner.h"
#include <gtest/gtest.h>

namespace {

// Settings records: board size, colour count, palette, language, sound.
const std::vector<uint8_t> MiniSixColours = {1, 0, 6, 0, 7, 0, 1, 0, 1};

// How many pixels of two shots differ.
int Differing(const Shot& a, const Shot& b) {
  if (a.pixels.size() != b.pixels.size()) return -1;
  int n = 0;
  for (size_t i = 0; i < a.pixels.size(); i++) n += a.pixels[i] != b.pixels[i];
  return n;
}

std::string Game(const char* name) {
  std::string dir = FreshDir(name);
  WriteBytes(dir + "/KORVALE.CFG", MiniSixColours);
  return dir;
}

// Deals (4 5 6 9), (6 4 9 5), then (6 9 3 5) and (9 9 8 9).
const std::string Deals =
    "prefer undo on\nrandom 0 0.2 0.4 0.6\nrandom 0.4 0 0.6 0.2\nrandom 0.4 0.6 0.8 0.2\nrandom 0.99 0.99 0.8 0.99\n";

// The first tile at A0 after 5 s; the second turned left and mirrored
// (divisor 4) after 10 s; the action and its undo come at "shot before.png".
const std::string KeyboardStart = Deals + "key 4\nwait 5\nkey a\nkey 0\nwait 10\nkey Left\nkey m\n";
const std::string MouseStart = "mouse on\n" + Deals + "click 400 260\nwait 5\nclick 34 60\nwait 10\nclick 360 134\nclick 398 212\n";

struct Slip { const char* what; std::string start, action, next; };
const Slip Slips[] = {
    {"keyboard refusal", KeyboardStart, "key a\nkey 0\nkey Space\nwait 2\nkey Backspace\n", "key d\nkey 3\n"},
    {"keyboard placement", KeyboardStart, "key c\nkey 2\nwait 2\nkey Backspace\n", "key d\nkey 3\n"},
    {"keyboard pass", KeyboardStart, "key p\nwait 2\nkey Backspace\n", "key d\nkey 3\n"},
    {"mouse refusal", MouseStart, "click 34 60\nclick 5 5\nwait 2\nundo\n", "click 112 180\n"},
    {"mouse placement", MouseStart, "click 86 140\nwait 2\nundo\n", "click 112 180\n"},
    {"mouse pass", MouseStart, "click 398 183\nwait 2\nundo\n", "click 112 180\n"},
};

}  // namespace

// The screen after the undo is the one before the action, and the game goes
// on as if the action had never come: the same thinking time, score,
// counters and next tile as a game without it.
TEST(Undo, AnActionTakenBackLeavesTheGameAsBeforeIt) {
  for (const Slip& c : Slips) {
    SCOPED_TRACE(c.what);
    const std::string slipped = Game("slipped"), plain = Game("plain");
    const std::string rest = "shot back.png\n" + c.next + "shot next.png\n";
    const ReplayRun a = RunReplay(slipped, c.start + "shot before.png\n" + c.action + rest);
    const ReplayRun b = RunReplay(plain, c.start + rest);
    ASSERT_EQ(a.status, 3) << a.errors;
    ASSERT_EQ(b.status, 3) << b.errors;
    const Shot before = ReadShot(slipped + "/before.png"), back = ReadShot(slipped + "/back.png");
    EXPECT_EQ(Differing(back, before), 0) << "the screen before the action";
    EXPECT_EQ(Differing(ReadShot(slipped + "/next.png"), ReadShot(plain + "/next.png")), 0)
        << "the next placement scores as without the action, and the next tile is the one dealt";
    EXPECT_EQ(Occupied(ReadShot(plain + "/next.png")), "1,1 4,4");
  }
}

// The last action is taken back once: a second request, by key or line, does
// nothing, and the action before it stays.
TEST(Undo, OnlyTheLastActionOnce) {
  const std::string dir = Game("once");
  const ReplayRun run = RunReplay(dir, KeyboardStart + "key c\nkey 2\nshot one.png\nkey d\nkey 3\nshot two.png\n"
                                                       "key Backspace\nshot once.png\nkey Backspace\nundo\nshot still.png\n");
  ASSERT_EQ(run.status, 3) << run.errors;
  EXPECT_EQ(Occupied(ReadShot(dir + "/two.png")), "1,1 3,3 4,4");
  const Shot one = ReadShot(dir + "/one.png"), once = ReadShot(dir + "/once.png");
  EXPECT_EQ(Differing(once, one), 0);
  EXPECT_EQ(Differing(ReadShot(dir + "/still.png"), once), 0);
}

// Leaving, or at the deal's end, a game with an undo says in the message
// strip that it enters no records; then the title screen and the main menu
// come, with no gallery and no name entry, and nothing is entered; the
// verifier tells it as undone.
TEST(Undo, AGameWithAnUndoEntersNoRecords) {
  struct Case { const char* what; std::string script; std::string endTones; };
  const std::string passes = [] {
    std::string lines;
    for (int i = 0; i < 42; i++) lines += "click 398 183\n";
    return lines;
  }();
  const Case cases[] = {
      {"left, keyboard", Deals + "key 4\nkey a\nkey 0\nkey b\nkey 0\nkey Backspace\nkey F10\nshot note.png\nkey 9\n"
                                 "shot menu.png\nkey 9\n", ""},
      {"left, mouse", "mouse on\n" + Deals + "click 400 260\nclick 34 60\nclick 60 60\nundo\nclick 567 463\n"
                                             "shot note.png\nclick 5 5\nshot menu.png\nclick 400 359\n", ""},
      {"deal's end, mouse", "mouse on\nprefer undo on\nclick 400 260\nclick 398 183\nundo\n" + passes +
                                "shot note.png\nclick 5 5\nclick 5 5\nshot menu.png\nclick 400 359\n",
       "tone 900\ndelay 200\ntone 700\ndelay 200\ntone 1100\ndelay 300\nsilence\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = Game("no-records");
    const ReplayRun run = RunReplay(dir, c.script);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.trace.substr(run.trace.size() - c.endTones.size() - 7), c.endTones + "exit 0\n");
    const Shot note = ReadShot(dir + "/note.png");
    EXPECT_GT(note.Count(340, 451, 618, 475, 1), 6000) << "the message strip";
    EXPECT_GT(note.Count(340, 452, 618, 462, 12), 100) << "its message line";
    const Shot menu = ReadShot(dir + "/menu.png");
    EXPECT_TRUE(menu.Filled(201, 61, 260, 99, 7)) << "the title banner, no gallery";
    const std::vector<uint8_t> records = ReadBytes(dir + "/KORVALE.REC");
    EXPECT_EQ(records, ClearedTable()) << "nothing entered";
    // The verifier, in a folder of its own, tells the game as undone, for
    // the records service.
    const std::string settings = "file KORVALE.CFG 010006000700010001\n";
    const ReplayRun verified = RunReplay(FreshDir("no-records-verified"), settings + c.script, "", "--verify");
    ASSERT_EQ(verified.status, 0) << verified.errors << verified.trace;
    EXPECT_NE(verified.trace.find("\"undone\":true"), std::string::npos) << verified.trace;
  }
}

// With undo off the game is the original: Backspace and undo lines after a
// fine, a placement or a pass change nothing.
TEST(Undo, OffBackspaceAndUndoLinesChangeNothing) {
  const std::string off = KeyboardStart.substr(std::string("prefer undo on\n").size());
  for (const char* action : {"key a\nkey 0\nkey Space\n", "key c\nkey 2\n", "key p\n"}) {
    SCOPED_TRACE(action);
    const std::string dir = Game("off");
    const ReplayRun run =
        RunReplay(dir, off + action + "shot done.png\nkey Backspace\nundo\nbusy 0 undo\nshot after.png\n");
    ASSERT_EQ(run.status, 3) << run.errors;
    EXPECT_EQ(Differing(ReadShot(dir + "/after.png"), ReadShot(dir + "/done.png")), 0);
  }
}
