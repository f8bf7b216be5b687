// What the page asks the module, so that no fact of the game's keys or
// files is written again in its JavaScript.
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
