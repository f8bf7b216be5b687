// KORVALE.REC of any bytes: the records loader, the gallery, the game
// screen's panel, the ranking of a game's score, the name entry and the
// save. A file of 3,564 bytes or more saves back to its very bytes; a
// shorter one to a cleared table; a game changes no list but its own and
// no byte beyond the table.
#include "fuzz/harness.h"
#include <algorithm>

namespace {

constexpr size_t TableBytes = 3564, EntryBytes = 33, ListBytes = 12 * EntryBytes;

Bytes ClearedTable() {
  Bytes b;
  for (size_t entry = 0; entry < TableBytes / EntryBytes; entry++) {
    b.push_back(12);
    b.insert(b.end(), 12, ' ');
    b.insert(b.end(), EntryBytes - 13, 0);
  }
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFuzzFolder();
  const Bytes file(data, data + size);
  WriteGameFile("KORVALE.REC", file);
  // The input's size picks the list in use: board size and colour count.
  const int board = 1 + static_cast<int>(size % 3), level = 1 + static_cast<int>(size / 3 % 3);
  WriteGameFile("KORVALE.CFG", {static_cast<uint8_t>(board), 0, static_cast<uint8_t>(level + 3), 0, 7, 0, 1, 0, 1});

  // The gallery, then quit: the table goes back as loaded.
  Require(RunProgram("key 3\nkey x\nkey 9\n") == 0, "the gallery plays on any records file");
  const Bytes loaded = size >= TableBytes ? file : ClearedTable();
  Require(ReadGameFileBytes("KORVALE.REC") == loaded, "a loaded records file saves back to its bytes");

  // One placement and F10: the panel, the ranking and, when the score
  // enters, the gallery and the name entry.
  Require(RunProgram("key 4\nkey a\nkey 0\nkey F10\ntype AB\nkey Enter\nkey x\nkey 9\nkey 9\n") == 0,
          "a game plays on any records file");
  const Bytes after = ReadGameFileBytes("KORVALE.REC");
  Require(after.size() == loaded.size(), "the file keeps its length");
  const size_t list = 1188 * static_cast<size_t>(board - 1) + ListBytes * static_cast<size_t>(level - 1);
  Require(std::equal(after.begin(), after.begin() + static_cast<long>(list), loaded.begin()) &&
              std::equal(after.begin() + static_cast<long>(list + ListBytes), after.end(),
                         loaded.begin() + static_cast<long>(list + ListBytes)),
          "a game changes only its own list");
  return 0;
}
