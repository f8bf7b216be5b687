// What the page asks the module, so that no fact of the game's keys or
// files is written again in its JavaScript.
#include "host/record/history.h"
#include "io/files.h"
#include "io/keycodes.h"
#include "records/records.h"
#include <emscripten.h>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Asked;  // the bytes the page puts in for its question

}  // namespace

// Room for the bytes of a question; the page writes them there.
extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* KorvaleAskBuffer(int bytes) {
  Asked.assign(static_cast<size_t>(bytes > 0 ? bytes : 0), 0);
  return Asked.data();
}

// The best score that a run entered in the records, 0 for none: the bytes
// of KORVALE.REC before the run (the first before of them) and after it
// (the rest) lie in the buffer.
extern "C" EMSCRIPTEN_KEEPALIVE int32_t KorvaleEnteredScore(int before) {
  const size_t split = std::min(static_cast<size_t>(before > 0 ? before : 0), Asked.size());
  int32_t best = 0;
  for (const RecordFileEntry& e : EnteredRecords({Asked.begin(), Asked.begin() + static_cast<long>(split)},
                                                 {Asked.begin() + static_cast<long>(split), Asked.end()}))
    best = std::max(best, e.score);
  return best;
}

// The history's statistics as JSON, read from history.csv and KORVALE.REC
// in the current folder: {"rows":[[header...],[cells...]...],"damaged":"...",
// "categories":[{"board":"9x8","colours":5,"lowest":1234 or null,
// "games":[["2026-12-20 10:00:00",500],...]},...]}. Its strings are the
// history's checked fields and figures: nothing in them needs escaping.
extern "C" EMSCRIPTEN_KEEPALIVE const char* KorvaleStatistics() {
  static std::string json;
  std::vector<uint8_t> bytes, table;
  ReadFileStart(HistoryFileName, false, 64 << 20, bytes);
  ReadFileStart(RecordsFileName, false, RecordTableBytes, table);
  const HistoryText history = ParseHistory(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  const std::vector<HistoryCategory> categories = HistoryCategories(history.games);
  const auto quoted = [](const std::string& text) { return "\"" + text + "\""; };
  json = "{\"rows\":[";
  const std::vector<std::vector<std::string>> rows = StatisticsRows(categories);
  for (size_t r = 0; r < rows.size(); r++) {
    json += r ? ",[" : "[";
    for (size_t c = 0; c < rows[r].size(); c++) json += (c ? "," : "") + quoted(rows[r][c]);
    json += "]";
  }
  json += "],\"damaged\":" + quoted(DamagedReport(history.damaged)) + ",\"categories\":[";
  for (size_t c = 0; c < categories.size(); c++) {
    const HistoryCategory& category = categories[c];
    int32_t lowest = 0;
    const bool held = LowestRecord(table, category.columns, category.colours, lowest);
    json += std::string(c ? "," : "") + "{\"board\":" + quoted(rows[c + 1][0]) +
            ",\"colours\":" + std::to_string(category.colours) +
            ",\"lowest\":" + (held ? std::to_string(lowest) : "null") + ",\"games\":[";
    for (size_t g = 0; g < category.games.size(); g++)
      json += std::string(g ? "," : "") + "[" + quoted(category.games[g]->when) + "," +
              std::to_string(category.games[g]->score) + "]";
    json += "]}";
  }
  json += "]}";
  return json.c_str();
}

// The DOS key table as JSON, name -> codes: {"Enter":[13],"F1":[0,59],...}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* KorvaleKeyTable() {
  static std::string table;
  if (table.empty()) {
    for (const DosKey& key : DosKeys)
      table += (table.empty() ? "{\"" : ",\"") + std::string(key.name) + "\":[" + (key.extended ? "0," : "") +
               std::to_string(key.code) + "]";
    table += "}";
  }
  return table.c_str();
}
