// The service's data in its database: deals, runs and their table entries.
#pragma once
#include "service/database.h"
#include "service/rules.h"
#include <optional>
#include <string>
#include <vector>

// Issues a deal and stores it before it is handed out, so none is lost.
DealRow IssueDeal(Database& db, std::optional<int> board, std::optional<int> colours, const std::string& daily,
                  const std::string& seed, const std::string& address, int64_t now, int64_t lifetime);

// The deals of those ids that the database holds, by id.
std::map<std::string, DealRow> LoadDeals(Database& db, const std::vector<DealLine>& lines);

// The stored run with that digest of its replayed text, or "".
std::string FindCopy(Database& db, const std::string& digest);

// A run to store, with its ranked games.
struct StoredRun {
  std::string id, digest, recording, report, address;
  int64_t submitted = 0;
  std::vector<RankedGame> games;
};

// Stores the run, its entries and its deals' use in one transaction: all or
// nothing. A refusal when another submission took a deal or stored the
// same recording first.
Refusal StoreRun(Database& db, const StoredRun& run);

// The place a score takes in its table (and its day's table): one more than
// the entries with a higher score.
int64_t PlaceOf(Database& db, int board, int colours, const std::string& daily, int64_t score);

struct TableEntry {
  std::string name;  // code page 437, as typed
  int64_t score = 0, submitted = 0;
  std::string run;
};
// A table best first, ties by their submission; daily "" is the table of
// all time.
std::vector<TableEntry> ReadTable(Database& db, int board, int colours, const std::string& daily, int limit);

// A stored run's recording.
std::optional<std::string> FindRecording(Database& db, const std::string& id);

// Every stored run's id and recording, oldest first, in pages.
std::vector<std::pair<std::string, std::string>> StoredRuns(Database& db, const std::string& after, int limit);
