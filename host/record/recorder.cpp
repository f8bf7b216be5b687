// The recorder: the live host's input as replay lines, run on the scripted
// machine and written to the run's recording as they come.
#include "host/record/recorder.h"
#include "host/machine/execute.h"
#include "host/machine/hex.h"
#include "host/machine/machine.h"
#include "host/machine/script.h"
#include "host/preferences.h"
#include "host/record/keeping.h"
#include "io/files.h"
#include "records/records.h"
#include "settings/settings.h"
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Fresh fractions are recorded, so many at a time, whenever fewer than
// half of them are left for the game to take.
constexpr size_t RandomBatch = 64;
constexpr size_t MaxRecordedFile = 1 << 20;  // a game file's bytes recorded at most
constexpr int64_t LongestWaitMs = 10000000LL * 1000;  // a wait line's limit

struct RecorderState {
  std::string folder;
  std::string path;
  int dir = -1;           // the recordings folder, open from the start to the end
  int fd = -1;
  bool failed = false;
  bool input = false;     // the player's input has come: the recording is a file
  HostTime time;          // the start, which names the file
  HostDate date;
  std::string setUp;      // the set-up lines, written with the first input
  bool started = false;   // the set-up lines are out
  bool preferences = false;  // the preferences are recorded
  bool dealt = false;     // a ranked run: no random lines
  std::string unwritten;  // lines not yet written
  off_t written = 0;      // bytes in the file
  off_t kept = -1;        // with a provisional ending written: the bytes before it
  Clock::time_point start;
  std::mt19937_64 random;
} Rec;

// A line run on the machine and kept for the recording, a set-up line apart.
void Add(const std::string& line, bool setUp = false) {
  ExecuteText(line);
  (setUp ? Rec.setUp : Rec.unwritten) += line + "\n";
}

// A failure to write stops the recording, never the game: one line on
// standard error, once.
void Fail(const char* what) {
  if (!Rec.failed) std::fprintf(stderr, "korvale: %s %s: %s; the game goes on unrecorded\n", what,
                                Rec.path.c_str(), std::strerror(errno));
  Rec.failed = true;
  if (Rec.fd >= 0) close(Rec.fd);
  Rec.fd = -1;
}

// A file line with the file's bytes (the help files found where the game
// finds them); nothing when there is no such file.
std::string FileLine(const char* verb, const char* name, bool searched = false) {
  std::string path = name;
  GameFile found;
  if (searched && OpenSearchedFile(name, found, path) != IoOk) return "";
  CloseGameFile(found);
  std::vector<uint8_t> bytes;
  if (ReadFileStart(path, false, MaxRecordedFile, bytes) != IoOk) return "";
  return std::string(verb) + " " + name + " " + HexOf(bytes) + "\n";
}

// A new file of its own in the folder, named by the start.
void CreateRecording() {
  for (int number = 1; Rec.fd < 0 && number < 100; number++) {
    const std::string name = RecordingName(Rec.date.year, Rec.date.month, Rec.date.day, Rec.time.hour,
                                           Rec.time.minute, Rec.time.second, number);
    Rec.path = Rec.folder + "/" + name;
    Rec.fd = openat(Rec.dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (Rec.fd < 0 && errno != EEXIST) return Fail("cannot create the recording");
  }
  if (Rec.fd < 0) Fail("cannot create the recording");
}

// Writes the lines not yet written, a provisional ending taken back first.
// The set-up lines go out with the first line, with the files as the game
// found them then: a settings or records file it had to create (the first
// start's language in it) is there from the start of the replay. Nothing
// goes to disk before the player's first input: a run without input leaves
// no recording.
void Flush() {
  if (Rec.kept >= 0 && Rec.fd >= 0) {
    if (ftruncate(Rec.fd, Rec.kept) != 0 || lseek(Rec.fd, Rec.kept, SEEK_SET) != Rec.kept)
      Fail("cannot write the recording");
    Rec.written = Rec.kept;
  }
  Rec.kept = -1;
  if (!Rec.started) {
    std::string files = FileLine("file", SettingsFileName) + FileLine("file", RecordsFileName);
    for (const char* help : HelpFileNames) files += FileLine("file", help, true);
    Rec.unwritten = Rec.setUp + files + Rec.unwritten;
    Rec.started = true;
  }
  if (!Rec.input) return;
  if (Rec.fd < 0 && Rec.dir >= 0 && !Rec.failed) CreateRecording();
  for (size_t done = 0; Rec.fd >= 0 && done < Rec.unwritten.size();) {
    const ssize_t n = write(Rec.fd, Rec.unwritten.data() + done, Rec.unwritten.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The recording ends at its last whole line, never in a torn one.
      const int error = errno;
      const size_t end = done == 0 ? std::string::npos : Rec.unwritten.rfind('\n', done - 1);
      const off_t torn = static_cast<off_t>(end == std::string::npos ? done : done - end - 1);
      if (const off_t at = lseek(Rec.fd, 0, SEEK_CUR); at >= torn && ftruncate(Rec.fd, at - torn) == 0)
        Rec.written = at - torn;
      errno = error;
      Fail("cannot write the recording");
    }
    done += n > 0 ? static_cast<size_t>(n) : 0;
    Rec.written += n > 0 ? n : 0;
  }
  Rec.unwritten.clear();
}

void AddRandoms(bool setUp = false) {
  std::string line = "random";
  char number[32];
  for (size_t i = 0; i < RandomBatch; i++) {
    // 17 significant digits give back the very same double.
    std::snprintf(number, sizeof number, " %.17g", static_cast<double>(Rec.random() >> 11) * 0x1p-53);
    line += number;
  }
  Add(line, setUp);
}

// An input line (with its prefix) run and kept: a key or a click is the
// player's input, which makes the recording a file.
void AddInput(const std::string& line, const std::string& prefix = "") {
  Add(prefix + line);
  Rec.input = Rec.input || !(line == "close" || line == "away" || line == "back");
}

// Milliseconds as the seconds of a wait or busy line.
std::string Seconds(int64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(ms / 1000), static_cast<long long>(ms % 1000));
  return text;
}

std::vector<uint8_t> CurrentTable() {
  std::vector<uint8_t> table;
  ReadFileStart(RecordsFileName, false, RecordTableBytes, table);
  return table;
}

// The folder of recordings, made when missing: a real folder of the game
// folder, never one that a symbolic link leads to.
void OpenRecordingsFolderOf(const std::string& folder) {
  Rec.path = folder;
  struct stat info {};
  if (lstat(folder.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    std::fprintf(stderr, "korvale: %s is a symbolic link; recordings are kept only in a real folder of the game "
                 "folder, so nothing is written or removed there; the game goes on unrecorded\n", folder.c_str());
    Rec.failed = true;
    return;
  }
  if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return Fail("cannot make the recordings folder");
  Rec.dir = OpenRecordingsFolder(folder);
  if (Rec.dir < 0) Fail("cannot open the recordings folder");
}

}  // namespace

void StartRecording(const std::string& folder, HostTime now, HostDate today, bool dealt) {
  Machine = MachineState();
  Rec = RecorderState();
  Rec.folder = folder;
  Rec.time = now;
  Rec.date = today;
  Rec.start = Clock::now();
  Rec.dealt = dealt;
  Rec.random.seed(std::random_device()());
  if (!folder.empty()) {
    OpenRecordingsFolderOf(folder);
    if (Rec.dir >= 0) KeepRecordings(Rec.dir, CurrentTable(), OrdinaryRunsKept);
  }
  char line[64];
  // Its first words are the magic of the recordings' MIME type (host/desktop/org.korvale.Korvale.mime.xml).
  Rec.setUp = "# A KORVALE run: korvale-replay on this file, in an empty folder, plays it again.\n";
  std::snprintf(line, sizeof line, "clock %02d:%02d:%02d.%02d", now.hour, now.minute, now.second, now.hundredths);
  Add(line, true);
  std::snprintf(line, sizeof line, "date %04d-%02d-%02d", today.year, today.month, today.day);
  Add(line, true);
  if (!dealt) AddRandoms(true);
}

void ContinueRecording(const std::string& folder, const std::string& name, size_t kept, bool dealt) {
  Rec = RecorderState();
  Rec.folder = folder;
  Rec.dealt = dealt;
  Rec.start = Clock::now() - std::chrono::milliseconds(Machine.elapsedMs);
  Rec.random.seed(std::random_device()());
  Rec.started = Rec.input = Rec.preferences = true;
  OpenRecordingsFolderOf(folder);
  if (Rec.dir < 0) return;
  KeepRecordings(Rec.dir, CurrentTable(), OrdinaryRunsKept);
  Rec.path = folder + "/" + name;
  Rec.fd = openat(Rec.dir, name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (Rec.fd < 0) return Fail("cannot write the recording");
  Rec.written = Rec.kept = static_cast<off_t>(kept);
}

void RecordSetUp(const std::string& line) { Add(line, true); }

bool RecordDeal(const std::string& id, uint64_t seed) {
  if (Rec.dealt) Add("deal " + id + " " + std::to_string(seed));
  return Rec.dealt;
}

std::string RecordingPath() { return Rec.written > 0 ? Rec.path : ""; }

void RecordPreferences(const HostPreferences& now) {
  for (const Preference& p : PreferenceTable)
    if (!Rec.preferences || Machine.preferences.*p.flag != now.*p.flag)
      Add(std::string("prefer ") + p.name + (now.*p.flag ? " on" : " off"), !Rec.started);
  Rec.preferences = true;
}

void RecordInput(const std::string& line) {
  const int64_t realMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - Rec.start).count();
  for (int64_t lag = realMs - Machine.elapsedMs; lag > 0; lag = realMs - Machine.elapsedMs)
    Add("wait " + Seconds(std::min(lag, LongestWaitMs)));
  if (!Rec.dealt && Machine.randoms.size() < RandomBatch / 2) AddRandoms();
  AddInput(line);
  Flush();
}

// Nothing may come between the look and its busy lines: no wait, no random
// line (those come with the next input that a wait takes).
void RecordBusyInput(const std::string& line) {
  AddInput(line, "busy " + Seconds(Machine.elapsedMs - Machine.inputMs) + " ");
  Flush();
}

namespace {

// The expect lines with the bytes the files hold now.
std::string ExpectLines() { return FileLine("expect", SettingsFileName) + FileLine("expect", RecordsFileName); }

}  // namespace

const char* const EndingForNow = "# The run's ending for now: the page went, and the game may go on.\n";

void RecordEnding() {
  if (!Rec.input) return;
  Flush();
  Rec.unwritten = EndingForNow + std::string("close\n") + ExpectLines();
  const off_t before = Rec.written;
  Flush();
  Rec.kept = before;
}

void FinishRecording() {
  if (Rec.input) {
    Flush();
    Rec.unwritten = ExpectLines();
    Flush();
  }
  if (Rec.fd >= 0) close(Rec.fd);
  Rec.fd = -1;
  if (Rec.dir >= 0) {
    KeepRecordings(Rec.dir, CurrentTable(), OrdinaryRunsKept);
    close(Rec.dir);
  }
  Rec.dir = -1;
}

std::string RecordingFile() { return Rec.fd >= 0 ? Rec.path : ""; }

std::string KeyLine(uint8_t first, uint8_t second) {
  char line[24];
  if (first == 0)
    std::snprintf(line, sizeof line, "key ext 0x%02X", second);
  else if (first > 0x20 && first < 0x7F)
    std::snprintf(line, sizeof line, "key %c", first);
  else
    std::snprintf(line, sizeof line, "key 0x%02X", first);
  return line;
}
