// Which recordings a game folder keeps: a run in which a score entered the
// records is kept while one of those records stands in KORVALE.REC; of the
// other runs, the newest ones.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// How many runs without a standing record are kept.
constexpr size_t OrdinaryRunsKept = 20;

// The file name of a recording started at that date and time, with a
// number after it when an earlier run took the plain name.
std::string RecordingName(int year, int month, int day, int hour, int minute, int second, int number);

// True for the names RecordingName makes; no other file is ever removed.
bool IsRecordingName(const std::string& name);

// True when the recording entered a record that the table (the bytes of
// KORVALE.REC now) still holds: an entry of its closing records bytes that
// its starting bytes did not hold.
bool HoldsStandingRecord(const std::string& recording, const std::vector<uint8_t>& table);

// Removes from folder the recordings that the rule lets go (table: the bytes
// of KORVALE.REC now), keeping at most ordinaryKept runs without a standing
// record.
void KeepRecordings(const std::string& folder, const std::vector<uint8_t>& table, size_t ordinaryKept);
