// The paths a recording and the desktop's preferences file take, by the
// input's first line: "watch" then a recording, watched as the desktop
// and the web watch one (set-up, screen, every step to the end); "names"
// then file names, each through the keeping rule's recognition, then the
// keeping rule over a folder of files of those names; "ini" then a
// korvale.ini.
#include "fuzz/harness.h"
#include "host/desktop/ini.h"
#include "host/machine/text.h"
#include "host/preferences.h"
#include "host/record/keeping.h"
#include "host/record/watch.h"
#include <cstdio>
#include <cstring>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each step takes a line at least: the watch ends after as many steps as
// the recording has lines, with every pass of a time that is no less than 0.
void Watch(const std::string& text) {
  std::string error;
  if (!StartWatching(text, error)) {
    Require(!error.empty() && !Watching(), "a recording refused says why");
    return;
  }
  Require(Watching() && error.empty(), "a recording taken is watched");
  const size_t lines = LinesOf(text).size();
  size_t steps = 0;
  while (SetUpWatchLine()) Require(++steps <= lines, "the set-up ends");
  WatchHasScreen();
  for (WatchStep step = NextWatchStep(); step.kind != WatchStep::End; step = NextWatchStep()) {
    Require(++steps <= lines, "the watch ends");
    Require(step.kind != WatchStep::Pass || step.ms >= 0, "a pass is of no negative time");
  }
}

// A name is a recording's only when RecordingName gives it back from the
// numbers in it (or gave it, with the former suffix); a name made of
// numbers in their fields is one.
void Name(const std::string& name) {
  if (IsRecordingName(name)) {
    int f[7] = {0, 0, 0, 0, 0, 0, 1};
    const int parsed = std::sscanf(name.c_str(), "%4d-%2d-%2d_%2d-%2d-%2d_%d", &f[0], &f[1], &f[2], &f[3], &f[4],
                                   &f[5], &f[6]);
    Require(parsed >= 6, "a recording's name holds its start");
    const std::string given = RecordingName(f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
    const std::string former = given.substr(0, given.size() - std::strlen(RecordingSuffix)) + FormerRecordingSuffix;
    Require(name == given || name == former, "a recording's name is one that RecordingName gives or gave");
  }
  int f[7];
  uint32_t g[7] = {0, 0, 0, 0, 0, 0, 0};
  for (size_t i = 0; i < name.size(); i++) g[i % 7] = g[i % 7] * 7 + static_cast<unsigned char>(name[i]);
  static constexpr uint32_t Limits[7] = {10000, 100, 100, 100, 100, 100, 100};
  for (int i = 0; i < 7; i++) f[i] = static_cast<int>(g[i] % Limits[i]);
  Require(IsRecordingName(RecordingName(f[0], f[1], f[2], f[3], f[4], f[5], f[6] + 1)),
          "every name that RecordingName gives is a recording's");
}

// The keeping rule over a folder of files of these names, each holding the
// whole input: it removes only names of recordings.
void Keep(const std::vector<std::string>& names, const std::string& all) {
  Require(mkdir("recordings", 0755) == 0, "a folder of recordings");
  std::vector<std::string> made;
  for (const std::string& name : names)
    if (!name.empty() && name.size() < 200 && name.find_first_of(std::string("/\0", 2)) == std::string::npos &&
        name != "." && name != "..") {
      WriteGameFile(("recordings/" + name).c_str(), Bytes(all.begin(), all.end()));
      made.push_back(name);
    }
  const int folder = OpenRecordingsFolder("recordings");
  Require(folder >= 0, "the folder opens");
  KeepRecordings(folder, Bytes(all.begin(), all.end()), 1);
  close(folder);
  for (const std::string& name : made)
    Require(IsRecordingName(name) || access(("recordings/" + name).c_str(), F_OK) == 0,
            "only recordings' names are removed");
}

// The good lines set what they say whatever the bad ones around them; the
// text written of what was read is read back whole to the same.
void Ini(const std::string& text) {
  HostPreferences read;
  const std::vector<int> bad = ReadPreferencesText(text, read);
  const std::vector<std::string> lines = LinesOf(text);
  std::string good;
  for (size_t i = 0, b = 0; i < lines.size(); i++) {
    if (b < bad.size() && bad[b] == static_cast<int>(i + 1)) {
      b++;
      continue;
    }
    good += lines[i] + "\n";
  }
  for (size_t b = 1; b < bad.size(); b++) Require(bad[b - 1] < bad[b], "bad lines are numbered in order");
  Require(bad.empty() || (bad.front() >= 1 && bad.back() <= static_cast<int>(lines.size())),
          "a bad line's number is a line's");
  HostPreferences again;
  Require(ReadPreferencesText(good, again).empty(), "the good lines alone are all good");
  HostPreferences back;
  Require(ReadPreferencesText(PreferencesText(read), back).empty(), "a written file is read whole");
  for (const Preference& p : PreferenceTable) {
    Require(again.*p.flag == read.*p.flag, "the bad lines change nothing");
    Require(back.*p.flag == read.*p.flag, "a written file reads back the same");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFuzzFolder();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  if (newline == std::string::npos) return 0;
  const std::string_view path = std::string_view(input).substr(0, newline);
  const std::string rest = input.substr(newline + 1);
  if (path == "watch") Watch(rest);
  if (path == "names") {
    const std::vector<std::string> names = LinesOf(rest);
    for (const std::string& name : names) Name(name);
    Keep(names, rest);
  }
  if (path == "ini") Ini(rest);
  return 0;
}
