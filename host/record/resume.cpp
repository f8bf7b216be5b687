// A game cut short, replayed silently from its recording and resumed.
#include "host/record/resume.h"
#include "host/machine/execute.h"
#include "host/machine/hex.h"
#include "host/machine/machine.h"
#include "host/machine/script.h"
#include "host/record/keeping.h"
#include "host/record/recorder.h"
#include "io/files.h"
#include "records/records.h"
#include "settings/settings.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <ftw.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t MostFileBytes = 1 << 20;  // as the recorder records a game file at most

struct CatchUpState {
  bool catchingUp = false;
  std::string recordings, name;  // the recording, in the folder of recordings
  size_t kept = 0;               // its bytes that the run goes on after
  ReplayScript script;
  size_t next = 0;
  std::string gameFolder, folder;  // the game folder, and the temporary one replayed in
  std::string mark;                // the mark that stands while the replay runs, or ""
  // The files as an ending for now left them (its expect lines), by their
  // place in GameFiles: the page saved the records then, which its
  // recording does not replay.
  std::vector<std::pair<size_t, std::vector<uint8_t>>> left;
} C;

bool Underway = false;  // a game, as the game told it

// What the player is told when the game cut short cannot go on.
std::string Problem(const std::string& why) {
  return "korvale: the game cut short cannot go on (" + why + "); a new run starts";
}

const char* GameFileName(size_t i) {
  return i == 0 ? SettingsFileName : i == 1 ? RecordsFileName : HelpFileNames[i - 2];
}

// The game files as the game finds them from the current folder (the help
// files also in the search folders); empty for one that is not there.
std::vector<std::vector<uint8_t>> GameFiles() {
  std::vector<std::vector<uint8_t>> files(4);
  for (size_t i = 0; i < files.size(); i++) {
    std::string path = GameFileName(i);
    GameFile found;
    if (i < 2 || OpenSearchedFile(GameFileName(i), found, path) == IoOk)
      ReadFileStart(path, false, MostFileBytes, files[i]);
    CloseGameFile(found);
  }
  return files;
}

bool HoldsInput(const ReplayScript& script) {
  for (const ReplayLine& line : script.lines)
    if (line.verb == Verb::Key || line.verb == Verb::Type || line.verb == Verb::Click || line.verb == Verb::Busy)
      return true;
  return false;
}

bool Ended() { return C.next >= C.script.lines.size(); }

// The expect lines of an ending for now, into C.left.
void TakeEndingForNow(std::string ending) {
  ReplayScript script;
  if (!ParseReplayScript(std::move(ending), script).empty()) return;
  for (const ReplayLine& line : script.lines) {
    const std::string_view a = script.Argument(line);
    const size_t space = a.find(' ');
    std::vector<uint8_t> bytes;
    if (line.verb != Verb::Expect || space == std::string_view::npos || !BytesOfHex(a.substr(space + 1), bytes)) continue;
    for (size_t i = 0; i < 4; i++)
      if (a.substr(0, space) == GameFileName(i)) C.left.push_back({i, bytes});
  }
}

void Run(const ReplayLine& line) { ExecuteLine(line.verb, C.script.Argument(line)); }

}  // namespace

void FollowGameBegins() { Underway = true; }
void FollowGameEnds(const HostGame& game) { Underway = game.place > 0; }
void FollowGameNamed() { Underway = false; }
bool GameUnderway() { return Underway; }

bool StartCatchingUp(const std::string& recordings, std::string& problem) {
  C = CatchUpState();
  const int folder = OpenRecordingsFolder(recordings);
  if (folder < 0) return false;
  C.recordings = recordings;
  C.name = NewestRecording(folder);
  close(folder);
  if (C.name.empty()) return false;
  std::string text;
  if (std::string error = ReadScriptFile(recordings + "/" + C.name, text); !error.empty()) {
    problem = Problem(error);
    return false;
  }
  // An ending for now is no ending: the run goes on before it.
  if (const size_t at = text.rfind(std::string("\n") + EndingForNow); at != std::string::npos) {
    TakeEndingForNow(text.substr(at + 1));
    text.resize(at + 1);
  }
  C.kept = text.rfind('\n') + 1;  // a torn last line goes
  if (std::string error = ParseReplayScript(std::move(text), C.script); !error.empty()) {
    problem = Problem(recordings + "/" + C.name + ":" + error);
    return false;
  }
  for (const ReplayLine& line : C.script.lines)
    if (line.verb == Verb::Expect) return false;  // the run ended
  if (!HoldsInput(C.script)) return false;
  // A replay that did not come to its end the last time (the input that
  // crashed the game crashes it again) is not tried once more: a mark in
  // the folder of recordings stands while one runs.
  C.mark = recordings + "/.resuming";
  const int mark = open(C.mark.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (mark < 0 && errno == EEXIST) {
    unlink(C.mark.c_str());
    problem = Problem("its replay did not come to its end the last time");
    return false;
  }
  if (mark >= 0) close(mark);
  if (mark < 0) C.mark.clear();
  char* here = getcwd(nullptr, 0);
  C.gameFolder = here ? here : "";
  free(here);
  const char* temporaries = std::getenv("TMPDIR");
  std::string temporary = std::string(temporaries && *temporaries ? temporaries : "/tmp") + "/korvale-resume-XXXXXX";
  if (C.gameFolder.empty() || !mkdtemp(temporary.data()) || chdir(temporary.c_str()) != 0) {
    if (!C.mark.empty()) unlink(C.mark.c_str());
    problem = Problem("no temporary folder to replay it in");
    return false;
  }
  C.folder = temporary;
  C.catchingUp = true;
  Machine = MachineState();
  for (; !Ended() && IsSetUpVerb(C.script.lines[C.next].verb); C.next++) Run(C.script.lines[C.next]);
  return true;
}

bool CatchingUp() { return C.catchingUp; }

bool CatchUpInput() {
  while (!Ended()) {
    const ReplayLine& line = C.script.lines[C.next++];
    if (line.verb != Verb::Shot && ExecuteLine(line.verb, C.script.Argument(line))) return true;
  }
  return false;
}

void CatchUpGameBegins() { RunDealLineAtBegin(C.script, C.next); }

void CatchUpTakeArrivedInput() {
  for (; !Ended() && BusyLineDue(C.script.lines[C.next].verb, C.script.Argument(C.script.lines[C.next])); C.next++)
    Run(C.script.lines[C.next]);
}

void StopCatchingUp() {
  C.catchingUp = false;
  if (chdir(C.gameFolder.c_str()) != 0) return;  // the temporary folder stays rather than the game's going
  if (!C.mark.empty()) unlink(C.mark.c_str());
  // Removed with the C library's walk, deepest first, not following links:
  // std::filesystem would add 10 KB to the page's download.
  nftw(C.folder.c_str(), [](const char* path, const struct stat*, int, struct FTW*) { std::remove(path); return 0; }, 16,
       FTW_DEPTH | FTW_PHYS);
}

CatchUp EndCatchingUp(std::string& problem) {
  std::vector<std::vector<uint8_t>> replayed = GameFiles();
  for (const auto& [i, bytes] : C.left) replayed[i] = bytes;
  StopCatchingUp();
  if (!Underway) return CatchUp::NoGame;
  const std::vector<std::vector<uint8_t>> now = GameFiles();
  for (size_t i = 0; i < now.size(); i++)
    if (now[i] != replayed[i]) {
      problem = Problem(std::string(GameFileName(i)) + " changed since");
      return CatchUp::Differs;
    }
  // A ranked run's recording holds no random line, and goes on without.
  bool dealt = true;
  for (const ReplayLine& line : C.script.lines) dealt = dealt && line.verb != Verb::Random;
  ContinueRecording(C.recordings, C.name, C.kept, dealt);
  return CatchUp::GoesOn;
}
