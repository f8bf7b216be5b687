// Which recordings a game folder keeps: a run in which a score entered the
// records is kept while one of those records stands in KORVALE.REC; of the
// other runs, the newest ones; a run without input, never.
//
// Runs in one game folder follow one another (one run holds the folder's
// lock), so the table a run left is the one the next run started with, and
// the newest run left the table there is now. The rule reads only the first
// lines of each recording: the records file's bytes at its start, and
// whether any input follows. A run killed before its ending keeps its record.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// How many runs without a standing record are kept.
constexpr size_t OrdinaryRunsKept = 20;

// A recording's name ends in RecordingSuffix, longer than any other
// type's suffix so that a file manager knows it by name; the recorder gave
// FormerRecordingSuffix before, and such recordings are still kept.
constexpr const char* RecordingSuffix = ".korvale.txt";
constexpr const char* FormerRecordingSuffix = ".txt";

// The file name of a recording started at that date and time, with a
// number after it when an earlier run took the plain name:
// 2026-12-20_15-22-54.korvale.txt, 2026-12-20_15-22-54_2.korvale.txt.
std::string RecordingName(int year, int month, int day, int hour, int minute, int second, int number);

// True for the names RecordingName makes, and for the same names with the
// former suffix; no other file is ever removed.
bool IsRecordingName(const std::string& name);

// What the rule reads of a recording (an open regular file): its set-up
// lines and the lines after them up to its first input.
struct RunStart {
  bool input = false;   // a line of the player's input follows (not only wait, close, away, back, expect)
  std::string records;  // the hexadecimal digits of the records file's first bytes at the start; none without one
};
RunStart ReadRunStart(int fd);

// True when a run that started with the records table start, and after
// which the table held next, entered a record that the table now still
// holds: an entry of next that start did not hold (as often) and now holds.
bool HoldsStandingRecord(const std::vector<uint8_t>& start, const std::vector<uint8_t>& next,
                         const std::vector<uint8_t>& now);

// Opens folder as the folder of recordings: a real folder, never a symbolic
// link to one. Its descriptor, or -1 with errno set.
int OpenRecordingsFolder(const std::string& folder);

// The name of the folder's newest recording (a regular file), the last
// run's; "" when it has none.
std::string NewestRecording(int folder);

// Removes from the folder (a descriptor from OpenRecordingsFolder) the
// recordings that the rule lets go (table: the bytes of KORVALE.REC now),
// keeping at most ordinaryKept runs without a standing record. Only regular
// files of the recorder's names are looked at or removed.
void KeepRecordings(int folder, const std::vector<uint8_t>& table, size_t ordinaryKept);
