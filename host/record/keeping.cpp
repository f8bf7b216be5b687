// The keeping rule over a folder of recordings.
#include "host/record/keeping.h"
#include "host/replay/machine.h"
#include "io/files.h"
#include "records/records.h"
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <dirent.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t StampLength = 19;  // YYYY-MM-DD_HH-MM-SS
constexpr size_t MaxRecordingBytes = 64 << 20;  // a recording's bytes read at most
constexpr size_t EntryBytes = 33, EntriesPerList = 12, Lists = 9;

bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The number after the stamp (1 for the plain name); 0 for no recording's name.
int NumberOf(const std::string& name) {
  if (name.size() < StampLength + 4 || name.compare(name.size() - 4, 4, ".txt") != 0) return 0;
  for (size_t i = 0; i < StampLength; i++) {
    const bool separator = i == 4 || i == 7 || i == 10 || i == 13 || i == 16;
    const char expected = i == 10 ? '_' : '-';
    if (separator ? name[i] != expected : !std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
  }
  const std::string rest = name.substr(StampLength, name.size() - 4 - StampLength);
  if (rest.empty()) return 1;
  // Only the names RecordingName gives: _2 and up, no leading zero.
  if (rest[0] != '_' || !AllDigits(rest.substr(1)) || rest.size() > 6 || rest[1] == '0') return 0;
  const int number = std::stoi(rest.substr(1));
  return number >= 2 ? number : 0;
}

// The bytes of the records file that a line of the recording gives (file
// at the start, expect at the end); empty when there is none.
std::vector<uint8_t> RecordsBytes(const std::string& recording, const std::string& verb) {
  const std::string prefix = verb + " " + RecordsFileName + " ";
  std::vector<uint8_t> bytes;
  for (const std::string& line : LinesOf(recording))
    if (line.rfind(prefix, 0) == 0 && BytesOfHex(line.substr(prefix.size()), bytes)) return bytes;
  return {};
}

// The table's entries that hold a record, each with its list, counted.
std::map<std::string, int> Entries(const std::vector<uint8_t>& table) {
  std::string blank(EntryBytes, '\0');
  blank[0] = 12;
  std::fill(blank.begin() + 1, blank.begin() + 13, ' ');
  std::map<std::string, int> entries;
  for (size_t i = 0; i < Lists * EntriesPerList && (i + 1) * EntryBytes <= table.size(); i++) {
    const std::string entry(table.begin() + static_cast<long>(i * EntryBytes),
                            table.begin() + static_cast<long>((i + 1) * EntryBytes));
    if (entry != blank) entries[static_cast<char>(i / EntriesPerList) + entry]++;
  }
  return entries;
}

}  // namespace

std::string RecordingName(int year, int month, int day, int hour, int minute, int second, int number) {
  char name[48];
  std::snprintf(name, sizeof name, "%04d-%02d-%02d_%02d-%02d-%02d", year, month, day, hour, minute, second);
  return std::string(name) + (number > 1 ? "_" + std::to_string(number) : "") + ".txt";
}

bool IsRecordingName(const std::string& name) { return NumberOf(name) > 0; }

bool HoldsStandingRecord(const std::string& recording, const std::vector<uint8_t>& table) {
  const std::map<std::string, int> before = Entries(RecordsBytes(recording, "file"));
  const std::map<std::string, int> after = Entries(RecordsBytes(recording, "expect"));
  const std::map<std::string, int> now = Entries(table);
  for (const auto& [entry, count] : after) {
    const auto old = before.find(entry);
    if ((old == before.end() || old->second < count) && now.count(entry)) return true;
  }
  return false;
}

void KeepRecordings(const std::string& folder, const std::vector<uint8_t>& table, size_t ordinaryKept) {
  struct Run { std::string stamp; int number; std::string path; };
  std::vector<Run> runs;
  if (DIR* dir = opendir(folder.c_str())) {
    for (const dirent* entry = readdir(dir); entry; entry = readdir(dir)) {
      const std::string name = entry->d_name, path = folder + "/" + name;
      struct stat s;
      if (IsRecordingName(name) && stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode))
        runs.push_back({name.substr(0, StampLength), NumberOf(name), path});
    }
    closedir(dir);
  }
  // Newest first.
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
    return a.stamp != b.stamp ? a.stamp > b.stamp : a.number > b.number;
  });
  size_t ordinary = 0;
  for (const Run& run : runs) {
    std::vector<uint8_t> bytes;
    if (ReadFileStart(run.path, false, MaxRecordingBytes, bytes) == IoOk &&
        HoldsStandingRecord(std::string(bytes.begin(), bytes.end()), table))
      continue;
    if (++ordinary > ordinaryKept) unlink(run.path.c_str());
  }
}
