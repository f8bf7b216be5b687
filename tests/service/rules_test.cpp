// The ranking rules as pure logic: deal lines, copies, deals and the time rule.
#include "service/rules.h"
#include <gtest/gtest.h>

namespace {

using nlohmann::json;

TEST(Rules, DealLinesAreReadAndCheckedWhole) {
  std::vector<DealLine> deals;
  EXPECT_FALSE(ReadDealLines("# a run\ndeal ab-1 42\nkey 4\n  deal c 18446744073709551615 \n", deals));
  ASSERT_EQ(deals.size(), 2u);
  EXPECT_EQ(deals[1].id, "c");
  EXPECT_EQ(deals[1].seed, "18446744073709551615");
  const struct {
    const char* recording;
    int status;
  } bad[] = {
      {"key 4\n", 422},                          // no deal: an unranked run
      {"deal a 18446744073709551616\n", 400},    // beyond 64 bits
      {"deal a\n", 400},                         // no seed
      {"deal a 1 2\n", 400},                     // more than a seed
      {"deal a<b 1\n", 400},                     // an id of letters, digits and -
      {"deal a 1\nkey 4\ndeal a 2\n", 409},      // one deal, one game
  };
  for (const auto& b : bad) {
    std::vector<DealLine> lines;
    EXPECT_EQ(ReadDealLines(b.recording, lines).status, b.status) << b.recording;
  }
}

TEST(Rules, ACopyIsTheSameReplayedText) {
  EXPECT_EQ(ReplayedText("deal a 1\n# said\n\n  key 4 \r\n"), ReplayedText("deal a 1\nkey 4\n# other\n"));
  EXPECT_NE(ReplayedText("deal a 1\nkey 4\n"), ReplayedText("deal a 1\nkey 5\n"));
}

DealRow Deal(const std::string& id, int64_t issued, int board = 1, int colours = 4) {
  DealRow d;
  d.id = id;
  d.seed = "7";
  d.board = board;
  d.colours = colours;
  d.issued = issued;
  d.expires = issued + 86400000;
  return d;
}

TEST(Rules, DealsAreThisServicesUnusedAndUnexpired) {
  std::map<std::string, DealRow> deals = {{"a", Deal("a", 0)}};
  EXPECT_FALSE(CheckDeals({{"a", "7"}}, deals, 1000));
  EXPECT_EQ(CheckDeals({{"a", "8"}}, deals, 1000).status, 403) << "another seed";
  EXPECT_EQ(CheckDeals({{"b", "7"}}, deals, 1000).status, 403);
  EXPECT_EQ(CheckDeals({{"a", "7"}}, deals, 86400000).status, 410);
  deals["a"].used = true;
  EXPECT_EQ(CheckDeals({{"a", "7"}}, deals, 1000).status, 409);
}

json Game(const std::string& deal, double seconds, int board = 1) {
  return {{"board", board}, {"colours", 4}, {"score", 100}, {"deal", deal}, {"seed", "7"}, {"seconds", seconds},
          {"name", "ANNA"}, {"rank", 1}, {"over", true}};
}

TEST(Rules, EachDealWasIssuedNoLaterThanTheGamesFromItOnLasted) {
  // Deal a issued at 0 s, b at 50 s; the games last 40 s and 30 s.
  const std::map<std::string, DealRow> deals = {{"a", Deal("a", 0)}, {"b", Deal("b", 50000)}};
  const json report = {{"verdict", "verified"}, {"games", {Game("a", 40), Game("b", 30)}}};
  const struct {
    int64_t now;
    int status;
  } cases[] = {{80000, 0}, {79999, 422}, {70000, 422}};
  for (const auto& c : cases) {
    std::vector<RankedGame> games;
    EXPECT_EQ(CheckReport(report, deals, c.now, games).status, c.status) << c.now;
  }
  std::vector<RankedGame> games;
  ASSERT_FALSE(CheckReport(report, deals, 80000, games));
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0].name, "ANNA");
  EXPECT_EQ(games[1].duration, 30);
}

TEST(Rules, AReportRanksOnlyGamesOnTheirDeals) {
  const std::map<std::string, DealRow> deals = {{"a", Deal("a", 0)}, {"b", Deal("b", 0)}};
  json longName = Game("a", 1);
  longName["name"] = "ABCDEFGHIJKLM";
  json otherSeed = Game("a", 1);
  otherSeed["seed"] = "8";
  json undone = Game("a", 1);
  undone["undone"] = true;
  const struct {
    json games;
    const char* why;
  } cases[] = {
      {json::array(), "no game"},
      {{Game("a", 1), Game("a", 1)}, "one deal, two games"},
      {{Game("c", 1)}, "a deal that is none of the recording's"},
      {{{{"board", 1}, {"colours", 4}, {"score", 1}}}, "no deal"},
      {{Game("a", 1, 2)}, "another board than the deal's"},
      {{longName}, "a name longer than the game's"},
      {{otherSeed}, "another seed"},
      {{undone}, "an action taken back"},
  };
  for (const auto& c : cases) {
    std::vector<RankedGame> games;
    EXPECT_EQ(CheckReport({{"verdict", "verified"}, {"games", c.games}}, deals, 10000, games).status, 422) << c.why;
  }
}

}  // namespace
