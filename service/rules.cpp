// The ranking rules of rules.h.
#include "service/rules.h"
#include "io/cp437.h"
#include <cctype>
#include <cmath>
#include <set>
#include <sstream>

namespace {

std::string Trimmed(const std::string& line) {
  const size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

bool IsDealId(const std::string& id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
  return true;
}

bool IsSeed(const std::string& seed) {
  if (seed.empty() || seed.size() > 20 || seed.find_first_not_of("0123456789") != std::string::npos) return false;
  return seed.size() < 20 || seed <= "18446744073709551615";
}

std::string Seconds(double s) {
  std::ostringstream out;
  out.precision(1);
  out << std::fixed << s << " s";
  return out.str();
}

}  // namespace

Refusal ReadDealLines(const std::string& recording, std::vector<DealLine>& deals) {
  std::istringstream in(recording);
  std::set<std::string> seen;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(Trimmed(line));
    std::string verb, id, seed, more;
    words >> verb;
    if (verb != "deal") continue;
    if (!(words >> id >> seed) || (words >> more) || !IsDealId(id) || !IsSeed(seed))
      return {400, "a deal line is \"deal ID SEED\": " + Trimmed(line).substr(0, 80)};
    if (!seen.insert(id).second) return {409, "deal " + id + " is used twice in this recording"};
    deals.push_back({id, seed});
  }
  if (deals.empty()) return {422, "the recording names no deal of this service: an unranked run does not rank"};
  return {};
}

std::string ReplayedText(const std::string& recording) {
  std::istringstream in(recording);
  std::string text;
  for (std::string line; std::getline(in, line);) {
    line = Trimmed(line);
    if (line.empty() || line[0] == '#') continue;
    text += line;
    text += '\n';
  }
  return text;
}

Refusal CheckDeals(const std::vector<DealLine>& lines, const std::map<std::string, DealRow>& deals, int64_t now) {
  for (const DealLine& line : lines) {
    const auto found = deals.find(line.id);
    if (found == deals.end() || found->second.seed != line.seed)
      return {403, "deal " + line.id + " was not issued by this service"};
    if (found->second.used) return {409, "deal " + line.id + " has already ranked a game"};
    if (found->second.expires <= now) return {410, "deal " + line.id + " has expired"};
  }
  return {};
}

Refusal CheckReport(const nlohmann::json& report, const std::map<std::string, DealRow>& deals, int64_t now,
                    std::vector<RankedGame>& games) {
  const nlohmann::json* list = report.is_object() && report.contains("games") ? &report["games"] : nullptr;
  if (!list || !list->is_array() || list->empty()) return {422, "the recording plays no game"};
  std::set<std::string> seen;
  for (const nlohmann::json& game : *list) {
    RankedGame g;
    const nlohmann::json deal = game.value("deal", nlohmann::json());
    g.deal = deal.is_object() ? deal.value("id", "") : deal.is_string() ? deal.get<std::string>() : "";
    const auto found = deals.find(g.deal);
    if (found == deals.end()) return {422, "a game of the recording was not played on a deal of this service"};
    if (!seen.insert(g.deal).second) return {422, "deal " + g.deal + " is used by two games"};
    const DealRow& row = found->second;
    if (!game.value("board", nlohmann::json()).is_number_integer() ||
        !game.value("colours", nlohmann::json()).is_number_integer() ||
        !game.value("score", nlohmann::json()).is_number_integer())
      return {422, "the verifier's report of a game lacks its board, colours or score"};
    g.board = game["board"].get<int>();
    g.colours = game["colours"].get<int>();
    g.score = game["score"].get<int64_t>();
    if ((row.board && *row.board != g.board) || (row.colours && *row.colours != g.colours))
      return {422, "deal " + g.deal + " was issued for board " + std::to_string(row.board.value_or(0)) + " with " +
                       std::to_string(row.colours.value_or(0)) + " colours, not the game's"};
    if (g.board < MinBoard || g.board > MaxBoard || g.colours < MinColours || g.colours > MaxColours)
      return {422, "the game's board or colours are none of the game's"};
    const nlohmann::json name = game.value("name", nlohmann::json(""));
    g.name = Cp437FromUtf8(name.is_string() ? name.get<std::string>() : "");
    if (g.name.size() > NameLength) return {422, "the name is longer than the game's 12 characters"};
    const nlohmann::json duration = game.value("seconds", nlohmann::json(0));
    g.duration = duration.is_number() ? duration.get<double>() : 0;
    if (!std::isfinite(g.duration) || g.duration < 0) return {422, "the game's duration is no time"};
    const nlohmann::json seed = game.value("seed", nlohmann::json());
    if (seed.is_string() && seed.get<std::string>() != row.seed)
      return {422, "deal " + g.deal + " was played with another seed than the one this service issued"};
    if (game.value("undone", nlohmann::json(false)) != nlohmann::json(false))
      return {422, "a game of the recording took an action back (undo), which keeps it out of the records"};
    g.over = game.value("over", nlohmann::json(true)) == nlohmann::json(true);
    g.daily = row.daily;
    games.push_back(std::move(g));
  }
  // The games from each deal's issue on took no less than they last.
  double later = 0;
  for (size_t i = games.size(); i-- > 0;) {
    later += games[i].duration;
    const double since = double(now - deals.at(games[i].deal).issued) / 1000;
    if (since < later)
      return {422, "submitted " + Seconds(since) + " after deal " + games[i].deal +
                       " was issued, sooner than the run lasted from it (" + Seconds(later) + ")"};
  }
  return {};
}
