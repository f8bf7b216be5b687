// The fuzz targets' folder and runs. The replay host's trace is not wanted
// here: standard output goes to /dev/null.
#include "fuzz/harness.h"
#include "game/board.h"
#include "game/flow.h"
#include "game/scoring.h"
#include "game/tiles.h"
#include "host/replay/replay.h"
#include "io/input.h"
#include "records/gallery.h"
#include "records/records.h"
#include "settings/help.h"
#include "settings/settings.h"
#include "shell/shell.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

void EnterFuzzFolder() {
  static bool entered = false;
  if (!entered) {
    std::string folder = (fs::temp_directory_path() / "korvale-fuzz-XXXXXX").string();
    if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0) Require(false, "a folder of its own");
    if (!std::freopen("/dev/null", "w", stdout)) Require(false, "standard output to /dev/null");
    entered = true;
  }
  for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
}

void WriteGameFile(const char* name, const Bytes& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  Require(static_cast<bool>(out), "the game file is written");
}

Bytes ReadGameFileBytes(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int RunProgramScript(ReplayScript script) {
  // The program-wide state as a new process has it.
  Board = BoardState();
  Flow = GameFlowState();
  Tiles = TileState();
  Scoring = ScoringState();
  Input = InputState();
  Records = RecordsState();
  NameEntry = NameEntryState();
  Help = HelpState();
  Settings = SettingsState();
  try {
    StartReplay(std::move(script));
    KorvaleMain();
  } catch (const ReplayEnded& end) {
    return end.status;
  }
}

int RunProgram(const std::string& script) {
  ReplayScript parsed;
  Require(ParseReplayScript(script, parsed).empty(), "the target's own script parses");
  return RunProgramScript(std::move(parsed));
}

void Require(bool holds, const char* rule) {
  if (holds) return;
  std::fprintf(stderr, "rule broken: %s\n", rule);
  std::abort();
}
