// The statements of store.h, one text for both back ends.
#include "service/store.h"
#include "service/crypto.h"

namespace {

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

std::string Unhex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

DbValue Optional(std::optional<int> v) { return v ? DbValue(std::to_string(*v)) : DbValue(); }
DbValue Text(const std::string& s) { return s.empty() ? DbValue() : DbValue(s); }

}  // namespace

DealRow IssueDeal(Database& db, std::optional<int> board, std::optional<int> colours, const std::string& daily,
                  const std::string& seed, const std::string& address, int64_t now, int64_t lifetime) {
  DealRow deal;
  deal.id = RandomId(20);
  deal.seed = seed;
  deal.board = board;
  deal.colours = colours;
  deal.daily = daily;
  deal.issued = now;
  deal.expires = now + lifetime;
  Execute(db,
          "INSERT INTO deals (id, seed, board, colours, daily, issued, expires, address)"
          " VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
          {deal.id, seed, Optional(board), Optional(colours), Text(daily), std::to_string(now),
           std::to_string(deal.expires), address});
  return deal;
}

std::map<std::string, DealRow> LoadDeals(Database& db, const std::vector<DealLine>& lines) {
  std::map<std::string, DealRow> deals;
  for (const DealLine& line : lines) {
    const auto rows = Query(db, "SELECT seed, board, colours, daily, issued, expires, run FROM deals WHERE id = $1",
                            {line.id});
    if (rows.empty()) continue;
    const DbRow& r = rows[0];
    DealRow& deal = deals[line.id];
    deal.id = line.id;
    deal.seed = *r[0];
    if (r[1]) deal.board = std::stoi(*r[1]);
    if (r[2]) deal.colours = std::stoi(*r[2]);
    deal.daily = r[3].value_or("");
    deal.issued = std::stoll(*r[4]);
    deal.expires = std::stoll(*r[5]);
    deal.used = r[6].has_value();
  }
  return deals;
}

std::string FindCopy(Database& db, const std::string& digest) {
  const auto rows = Query(db, "SELECT id FROM runs WHERE digest = $1", {digest});
  return rows.empty() ? "" : *rows[0][0];
}

Refusal StoreRun(Database& db, const StoredRun& run) {
  Begin(db);
  try {
    Execute(db, "INSERT INTO runs (id, digest, recording, report, submitted, address) VALUES ($1, $2, $3, $4, $5, $6)",
            {run.id, run.digest, run.recording, run.report, std::to_string(run.submitted), run.address});
    for (size_t i = 0; i < run.games.size(); ++i) {
      const RankedGame& g = run.games[i];
      if (Execute(db, "UPDATE deals SET run = $1 WHERE id = $2 AND run IS NULL", {run.id, g.deal}) != 1) {
        Rollback(db);
        return {409, "deal " + g.deal + " has already ranked a game"};
      }
      if (!g.over) continue;
      Execute(db,
              "INSERT INTO entries (run, game, deal, board, colours, daily, score, name, submitted)"
              " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)",
              {run.id, std::to_string(i + 1), g.deal, std::to_string(g.board), std::to_string(g.colours), Text(g.daily),
               std::to_string(g.score), Hex(g.name), std::to_string(run.submitted)});
    }
    Commit(db);
  } catch (const DbError& e) {
    Rollback(db);
    if (e.unique) return {409, "the recording is a copy of a stored run"};
    throw;
  } catch (...) {
    Rollback(db);
    throw;
  }
  return {};
}

int64_t PlaceOf(Database& db, int board, int colours, const std::string& daily, int64_t score) {
  const auto rows =
      daily.empty()
          ? Query(db, "SELECT COUNT(*) FROM entries WHERE board = $1 AND colours = $2 AND score > $3",
                  {std::to_string(board), std::to_string(colours), std::to_string(score)})
          : Query(db, "SELECT COUNT(*) FROM entries WHERE daily = $4 AND board = $1 AND colours = $2 AND score > $3",
                  {std::to_string(board), std::to_string(colours), std::to_string(score), daily});
  return std::stoll(*rows[0][0]) + 1;
}

std::vector<TableEntry> ReadTable(Database& db, int board, int colours, const std::string& daily, int limit) {
  const std::vector<DbValue> params = {std::to_string(board), std::to_string(colours), std::to_string(limit),
                                       Text(daily)};
  const auto rows =
      daily.empty()
          ? Query(db,
                  "SELECT name, score, submitted, run FROM entries WHERE board = $1 AND colours = $2"
                  " ORDER BY score DESC, submitted, run, game LIMIT $3",
                  {params[0], params[1], params[2]})
          : Query(db,
                  "SELECT name, score, submitted, run FROM entries WHERE daily = $4 AND board = $1 AND colours = $2"
                  " ORDER BY score DESC, submitted, run, game LIMIT $3",
                  params);
  std::vector<TableEntry> table;
  for (const DbRow& r : rows) table.push_back({Unhex(*r[0]), std::stoll(*r[1]), std::stoll(*r[2]), *r[3]});
  return table;
}

std::optional<std::string> FindRecording(Database& db, const std::string& id) {
  const auto rows = Query(db, "SELECT recording FROM runs WHERE id = $1", {id});
  if (rows.empty()) return std::nullopt;
  return *rows[0][0];
}

std::vector<std::pair<std::string, std::string>> StoredRuns(Database& db, const std::string& after, int limit) {
  const auto rows = Query(db, "SELECT id, recording FROM runs WHERE id > $1 ORDER BY id LIMIT $2",
                          {after, std::to_string(limit)});
  std::vector<std::pair<std::string, std::string>> runs;
  for (const DbRow& r : rows) runs.emplace_back(*r[0], *r[1]);
  return runs;
}
