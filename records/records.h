// The records table, its file KORVALE.REC and the match bests.
#pragma once
#include <cstddef>
#include <cstdint>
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
