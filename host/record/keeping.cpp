// The keeping rule over a folder of recordings.
#include "host/record/keeping.h"
#include "host/machine/hex.h"
#include "host/machine/script.h"
#include "records/records.h"
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t StampLength = 19;  // YYYY-MM-DD_HH-MM-SS
constexpr size_t ChunkBytes = 16 * 1024;        // a recording is read a chunk at a time
constexpr size_t MostStartBytes = 16 << 20;     // beyond this, a recording counts as one with input

bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool EndsWith(const std::string& name, std::string_view suffix) {
  return name.size() >= StampLength + suffix.size() &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The number after the stamp (1 for the plain name); 0 for no recording's
// name, in the form the recorder gives now or gave before.
int NumberOf(const std::string& name) {
  const std::string_view suffix = EndsWith(name, RecordingSuffix)      ? RecordingSuffix
                                  : EndsWith(name, FormerRecordingSuffix) ? FormerRecordingSuffix
                                                                          : "";
  if (suffix.empty()) return 0;
  for (size_t i = 0; i < StampLength; i++) {
    const bool separator = i == 4 || i == 7 || i == 10 || i == 13 || i == 16;
    const char expected = i == 10 ? '_' : '-';
    if (separator ? name[i] != expected : !std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
  }
  const std::string rest = name.substr(StampLength, name.size() - suffix.size() - StampLength);
  if (rest.empty()) return 1;
  // Only the names RecordingName gives: _2 and up, no leading zero.
  if (rest[0] != '_' || !AllDigits(rest.substr(1)) || rest.size() > 6 || rest[1] == '0') return 0;
  const int number = std::stoi(rest.substr(1));
  return number >= 2 ? number : 0;
}

// True when the line (a whole line of a recording) tells that the run had
// input: a directive neither of the set-up nor a wait, shot, close, away,
// back or expect line. records receives the digits of a records file line.
bool IsInputLine(std::string_view line, std::string& records) {
  const std::string prefix = std::string("file ") + RecordsFileName + " ";
  if (line.substr(0, prefix.size()) == prefix) records = line.substr(prefix.size(), 2 * RecordTableBytes);
  Verb verb;
  return VerbOf(line.substr(0, line.find_first_of(" \t\r")), verb) && !IsSetUpVerb(verb) && verb != Verb::Wait &&
         verb != Verb::Shot && verb != Verb::Close && verb != Verb::Away && verb != Verb::Back &&
         verb != Verb::Expect;
}

// The bytes of a records line's digits; none when they are no bytes.
std::vector<uint8_t> TableOf(const std::string& hex) {
  std::vector<uint8_t> bytes;
  if (!BytesOfHex(hex, bytes)) bytes.clear();
  return bytes;
}

// Removes a name of the folder that is a regular file; never follows a link.
void RemoveFile(int folder, const std::string& name) {
  struct stat info {};
  if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
    unlinkat(folder, name.c_str(), 0);
}

// The names of the regular files of the folder that are recordings.
std::vector<std::string> RecordingsOf(int folder) {
  std::vector<std::string> names;
  const int listing = dup(folder);
  DIR* dir = listing >= 0 ? fdopendir(listing) : nullptr;
  if (!dir) {
    if (listing >= 0) close(listing);
    return names;
  }
  rewinddir(dir);
  for (const dirent* entry = readdir(dir); entry; entry = readdir(dir)) {
    const std::string name = entry->d_name;
    struct stat info {};
    if (IsRecordingName(name) && fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode))
      names.push_back(name);
  }
  closedir(dir);
  return names;
}

// True when recording a began after b: by its start, then by its number;
// of one start and number, the name given now is the later one.
bool Later(const std::string& a, const std::string& b) {
  const int numberA = NumberOf(a), numberB = NumberOf(b);
  return a.compare(0, StampLength, b, 0, StampLength) != 0 ? a.compare(0, StampLength, b, 0, StampLength) > 0
         : numberA != numberB                             ? numberA > numberB
                                                          : a.size() > b.size();
}

}  // namespace

std::string RecordingName(int year, int month, int day, int hour, int minute, int second, int number) {
  char name[48];
  std::snprintf(name, sizeof name, "%04d-%02d-%02d_%02d-%02d-%02d", year, month, day, hour, minute, second);
  return std::string(name) + (number > 1 ? "_" + std::to_string(number) : "") + RecordingSuffix;
}

bool IsRecordingName(const std::string& name) { return NumberOf(name) > 0; }

RunStart ReadRunStart(int fd) {
  RunStart run;
  static char chunk[ChunkBytes];
  std::string text;
  size_t next = 0;  // where the first line not yet looked at begins
  for (;;) {
    ssize_t n;
    do n = read(fd, chunk, sizeof chunk);
    while (n < 0 && errno == EINTR);
    // A recording that cannot be read, or is too long to look through, is
    // taken as one with input: the rule removes only what it knows to go.
    if (n < 0 || text.size() > MostStartBytes) {
      run.input = true;
      return run;
    }
    text.append(chunk, static_cast<size_t>(n));
    // Whole lines, and at the end of the file its last one.
    for (size_t end; (end = text.find('\n', next)) != std::string::npos || (n == 0 && next < text.size());) {
      if (end == std::string::npos) end = text.size();
      if (IsInputLine(std::string_view(text).substr(next, end - next), run.records)) {
        run.input = true;
        return run;
      }
      next = end + 1;
    }
    if (n == 0) return run;
  }
}

bool HoldsStandingRecord(const std::vector<uint8_t>& start, const std::vector<uint8_t>& next,
                         const std::vector<uint8_t>& now) {
  const std::vector<RecordFileEntry> standing = RecordFileEntries(now);
  for (const RecordFileEntry& entered : EnteredRecords(start, next))
    if (std::any_of(standing.begin(), standing.end(), [&entered](const RecordFileEntry& e) {
          return e.list == entered.list && e.bytes == entered.bytes;
        }))
      return true;
  return false;
}

int OpenRecordingsFolder(const std::string& folder) {
  return open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

std::string NewestRecording(int folder) {
  const std::vector<std::string> names = RecordingsOf(folder);
  const auto newest = std::max_element(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return Later(b, a);
  });
  return newest == names.end() ? "" : *newest;
}

void KeepRecordings(int folder, const std::vector<uint8_t>& table, size_t ordinaryKept) {
  struct Run { std::string name; RunStart start; };
  std::vector<Run> runs;
  for (const std::string& name : RecordingsOf(folder)) {
    const int fd = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) runs.push_back({name, ReadRunStart(fd)});
    close(fd);
  }
  // Newest first; a run without input goes at once.
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return Later(a.name, b.name); });
  const std::vector<uint8_t> now(table.begin(),
                                 table.begin() + static_cast<long>(std::min(table.size(), RecordTableBytes)));
  std::string next = HexOf(now);  // the table the run looked at left: the next one's start
  size_t ordinary = 0;
  for (const Run& run : runs) {
    if (!run.start.input) {
      RemoveFile(folder, run.name);
      continue;
    }
    // The same table before and after: no record entered (most runs).
    const bool holds = run.start.records != next && HoldsStandingRecord(TableOf(run.start.records), TableOf(next), now);
    next = run.start.records;
    if (!holds && ++ordinary > ordinaryKept) RemoveFile(folder, run.name);
  }
}
