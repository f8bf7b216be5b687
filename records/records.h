// The records table, its file KORVALE.REC and the match bests.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct RecordEntry {
  uint8_t nameLength = 12;  // 0..12 in a sound file; never trusted beyond 12
  char name[12] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  int32_t score = 0;
  int16_t fourMatches = 0;
  int16_t passes = 0;
  // The date block, always copied whole.
  uint16_t year = 0, month = 0, day = 0;
  uint16_t reserved[3] = {0, 0, 0};
};

struct RecordsState {
  RecordEntry Table[3][3][12];  // [board size - 1][colour level - 1][place - 1]
  int32_t MatchBest[3][3] = {};
  int16_t NewEntryPlace = 1;
  bool Loaded = false;  // the table has been read or cleared this run
};
extern RecordsState Records;

extern const char* const RecordsFileName;
constexpr size_t RecordTableBytes = 3564;

void LoadRecords();
void ClearRecords();
void SaveRecords();
void ClearMatchBest();

// The list of the board size and colour level in force, place 1..12, and
// its match best.
RecordEntry& CurrentListEntry(int place);
int32_t& CurrentMatchBest();

// The table's 3,564 file bytes and back, field by field, little-endian.
std::vector<uint8_t> EncodeRecordTable();
void DecodeRecordTable(const std::vector<uint8_t>& bytes);

// An entry of a records file's bytes: its list (0..8, board size outermost,
// then colour level), its bytes, its score, and whether it is blank (the
// entry of a cleared table, which no score entered).
struct RecordFileEntry {
  int list = 0;
  std::string bytes;
  int32_t score = 0;
  bool blank = false;
};

// The entries that bytes (a records file's, of any length) holds whole, at
// most the table's, in the file's order.
std::vector<RecordFileEntry> RecordFileEntries(const std::vector<uint8_t>& bytes);

// The entries of the table after that the table before did not hold (as
// often), blank ones apart: the records that a run between them entered.
std::vector<RecordFileEntry> EnteredRecords(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after);
