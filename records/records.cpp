// KORVALE.REC is the table's memory image: 108 entries of 33 bytes, board
// size outermost, then colour level, then place.
#include "records/records.h"
#include "io/files.h"
#include "settings/settings.h"
#include <algorithm>
#include <iterator>
#include <map>
#include <utility>

RecordsState Records;
const char* const RecordsFileName = "KORVALE.REC";

namespace {

constexpr size_t EntryBytes = 33;

template <typename F>
void ForEachEntry(F f) {
  for (auto& size : Records.Table)
    for (auto& level : size)
      for (auto& entry : level) f(entry);
}

void PutEntry(std::vector<uint8_t>& b, const RecordEntry& e) {
  b.push_back(e.nameLength);
  b.insert(b.end(), e.name, e.name + 12);
  auto score = static_cast<uint32_t>(e.score);
  Put16(b, static_cast<uint16_t>(score & 0xFFFF));
  Put16(b, static_cast<uint16_t>(score >> 16));
  Put16(b, static_cast<uint16_t>(e.fourMatches));
  Put16(b, static_cast<uint16_t>(e.passes));
  Put16(b, e.year);
  Put16(b, e.month);
  Put16(b, e.day);
  for (uint16_t r : e.reserved) Put16(b, r);
}

int32_t ScoreAt(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(Get16(p + 13)) | static_cast<uint32_t>(Get16(p + 15)) << 16);
}

}  // namespace

std::vector<uint8_t> EncodeRecordTable() {
  std::vector<uint8_t> b;
  b.reserve(RecordTableBytes);
  ForEachEntry([&b](const RecordEntry& e) { PutEntry(b, e); });
  return b;
}

void DecodeRecordTable(const std::vector<uint8_t>& bytes) {
  const uint8_t* p = bytes.data();
  ForEachEntry([&p](RecordEntry& e) {
    e.nameLength = p[0];
    for (int i = 0; i < 12; i++) e.name[i] = static_cast<char>(p[1 + i]);
    e.score = ScoreAt(p);
    e.fourMatches = static_cast<int16_t>(Get16(p + 17));
    e.passes = static_cast<int16_t>(Get16(p + 19));
    e.year = Get16(p + 21);
    e.month = Get16(p + 23);
    e.day = Get16(p + 25);
    for (int i = 0; i < 3; i++) e.reserved[i] = Get16(p + 27 + 2 * i);
    p += EntryBytes;
  });
}

void LoadRecords() {
  std::vector<uint8_t> bytes;
  if (ReadFileStart(RecordsFileName, true, RecordTableBytes, bytes) != 0 || bytes.size() < RecordTableBytes) {
    ClearRecords();
    return;
  }
  DecodeRecordTable(bytes);
  Records.Loaded = true;
}

void ClearRecords() {
  ForEachEntry([](RecordEntry& e) { e = RecordEntry(); });
  ReplaceFile(RecordsFileName, {}, false);
  Records.Loaded = true;
}

void SaveRecords() { ReplaceFile(RecordsFileName, EncodeRecordTable(), true); }

void ClearMatchBest() {
  for (auto& size : Records.MatchBest)
    for (int32_t& best : size) best = 0;
}

int32_t& CurrentMatchBest() { return Records.MatchBest[Settings.BoardSize - 1][Settings.ColourLevel - 1]; }

RecordEntry& CurrentListEntry(int place) {
  return Records.Table[Settings.BoardSize - 1][Settings.ColourLevel - 1][place - 1];
}

std::vector<RecordFileEntry> RecordFileEntries(const std::vector<uint8_t>& bytes) {
  constexpr size_t PerList = std::size(Records.Table[0][0]);
  std::vector<uint8_t> blank;
  PutEntry(blank, RecordEntry());
  std::vector<RecordFileEntry> entries;
  entries.reserve(std::min(bytes.size(), RecordTableBytes) / EntryBytes);
  for (size_t i = 0; (i + 1) * EntryBytes <= std::min(bytes.size(), RecordTableBytes); i++) {
    const uint8_t* p = bytes.data() + i * EntryBytes;
    entries.push_back({static_cast<int>(i / PerList), std::string(reinterpret_cast<const char*>(p), EntryBytes),
                       ScoreAt(p), std::equal(blank.begin(), blank.end(), p)});
  }
  return entries;
}

std::vector<RecordFileEntry> EnteredRecords(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
  std::map<std::pair<int, std::string>, int> held;
  for (const RecordFileEntry& e : RecordFileEntries(before))
    if (!e.blank) held[{e.list, e.bytes}]++;
  std::vector<RecordFileEntry> entered;
  for (RecordFileEntry& e : RecordFileEntries(after))
    if (!e.blank && held[{e.list, e.bytes}]-- <= 0) entered.push_back(std::move(e));
  return entered;
}
