// Deal lines: a dealt game draws its tiles from the generator seeded with the
// deal's seed, from that game's first draw; a deal comes before a game or
// between two, never with random lines, and deals one game.
#include "replay_runner.h"
#include <gtest/gtest.h>

namespace {

// The first tile of a game on the standard board, shot, then the game left.
const std::string FirstTile = "key 4\nshot tile.png\nkey F10\n";

Shot FirstTileOf(const std::string& name, const std::string& script) {
  const std::string dir = FreshDir(name);
  const ReplayRun run = RunReplay(dir, script + "key 9\n");
  EXPECT_EQ(run.status, 0) << run.errors;
  return ReadShot(dir + "/tile.png");
}

bool SameScreen(const Shot& a, const Shot& b) { return a.width == b.width && a.pixels == b.pixels; }

}  // namespace

TEST(Deals, TheSameSeedDealsTheSameTilesWhateverTheClock) {
  const Shot dealt = FirstTileOf("deal-a", "deal day-1 12345\n" + FirstTile);
  const Shot again = FirstTileOf("deal-a-later", "clock 08:15:00.00\ndeal other-id 12345\n" + FirstTile);
  const Shot other = FirstTileOf("deal-b", "deal day-1 12346\n" + FirstTile);
  ASSERT_GT(dealt.width, 0);
  EXPECT_TRUE(SameScreen(dealt, again)) << "the seed alone deals the tiles";
  EXPECT_FALSE(SameScreen(dealt, other)) << "another seed deals other tiles";
  // Without a deal the clock seeds the generator: another clock, other tiles.
  const Shot clocked = FirstTileOf("no-deal", "clock 08:15:00.00\n" + FirstTile);
  EXPECT_FALSE(SameScreen(clocked, FirstTileOf("no-deal-later", "clock 08:15:00.01\n" + FirstTile)));
}

TEST(Deals, ADealBetweenGamesDealsTheNextGameFromItsFirstTile) {
  const Shot alone = FirstTileOf("deal-alone", "deal second 987654321\n" + FirstTile);
  const Shot next = FirstTileOf("deal-next", "deal first 5\nkey 4\nkey F10\nwait 3\ndeal second 987654321\n" + FirstTile);
  EXPECT_TRUE(SameScreen(alone, next));
  // A deal line right after the input that begins a game, as a live host
  // records it when the game begins, deals that game.
  EXPECT_TRUE(SameScreen(alone, FirstTileOf("deal-at-begin", "key 4\ndeal second 987654321\nshot tile.png\nkey F10\n")));
  // The largest seed is a seed.
  EXPECT_GT(FirstTileOf("deal-largest", "deal z 18446744073709551615\n" + FirstTile).width, 0);
}

TEST(Deals, ADealInAGameRandomLinesBesideDealsAndADealNamedTwiceAreRefused) {
  struct Case { std::string script, message; };
  const std::vector<Case> cases = {
      {"deal a 1\nkey 4\nkey Right\ndeal b 2\nkey F10\nkey 9\n", "4: a deal line in a game"},
      {"random 0.5\ndeal a 1\nkey 9\n", "1: a random line in a script with deal lines"},
      {"deal a 1\nkey 4\nkey F10\nrandom 0.5\nkey 9\n", "4: a random line in a script with deal lines"},
      {"deal a 1\nkey 4\nkey F10\ndeal a 1\nkey 4\nkey F10\nkey 9\n", "4: the deal a is named twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const std::string dir = FreshDir("deal-refused");
    const ReplayRun run = RunReplay(dir, c.script);
    EXPECT_EQ(run.status, 4);
    EXPECT_NE(run.errors.find("korvale-replay: " + c.message), std::string::npos) << run.errors;
  }
}

TEST(Deals, AMalformedDealLineIsRefusedBeforeTheRun) {
  const char* lines[] = {"deal", "deal abc", "deal a_b 1", "deal a 18446744073709551616", "deal a -1", "deal a 1 2",
                         "deal a 0x10", "deal é 1"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    const std::string dir = FreshDir("deal-malformed");
    const ReplayRun run = RunReplay(dir, std::string(line) + "\nkey 9\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("1: deal takes an id"), std::string::npos) << run.errors;
    EXPECT_FALSE(FileExists(dir + "/KORVALE.CFG")) << "nothing ran";
  }
}
