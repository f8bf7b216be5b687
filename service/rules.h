// What makes a submitted run rank: pure logic over the recording, the
// verifier's report and the deals that the database holds.
#pragma once
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// The most bytes of a recording the service takes (the verifier's bound).
constexpr size_t MaxRecordingBytes = size_t{1} << 20;
// The board sizes and colour counts of the game, and its names' length.
constexpr int MinBoard = 1, MaxBoard = 3, MinColours = 4, MaxColours = 6;
constexpr size_t NameLength = 12;

// A refusal: the HTTP status and what to tell the player.
struct Refusal {
  int status = 0;
  std::string error;
  explicit operator bool() const { return status != 0; }
};

// A "deal ID SEED" line of a recording.
struct DealLine {
  std::string id, seed;
};

// The deal lines of a recording, in order; a refusal for a malformed one, a
// deal named twice or none at all (an unranked run).
Refusal ReadDealLines(const std::string& recording, std::vector<DealLine>& deals);

// A recording's text as the replay reads it (comments, blank lines and the
// spaces around lines left out): two recordings with the same are copies.
std::string ReplayedText(const std::string& recording);

// A deal as the database holds it.
struct DealRow {
  std::string id, seed, daily;
  std::optional<int> board, colours;  // none: a daily deal asked for any board
  int64_t issued = 0, expires = 0;  // ms since 1970
  bool used = false;
};

// What this service knows of a recording's deals before its replay: each
// issued here with that seed, unexpired and unused.
Refusal CheckDeals(const std::vector<DealLine>& lines, const std::map<std::string, DealRow>& deals, int64_t now);

// A game of a run that ranks, as the verifier played it.
struct RankedGame {
  std::string deal, daily;
  int board = 0, colours = 0;
  int64_t score = 0;
  std::string name;  // code page 437, as typed
  double duration = 0;  // seconds, by the recording's waits
  bool over = true;      // false: the run ended inside the game, which enters no table
};

// The verifier's report against the deals: every game played on one of the
// recording's deals, on the deal's board and colours, the name within the
// game's length, and the run submitted no sooner after each deal's issue
// than the games from that one on lasted.
Refusal CheckReport(const nlohmann::json& report, const std::map<std::string, DealRow>& deals, int64_t now,
                    std::vector<RankedGame>& games);
