// korvale-replay [--history] SCRIPT: runs the whole program on a script ("-"
// for standard input; at most 64 MiB either way) in the current directory.
// korvale-replay --verify FILE: replays a recording in a private folder of
// its own, within limits, and tells what it played as JSON.
#include "host/replay/replay.h"
#include "host/replay/verify.h"
#include "io/files.h"
#include "shell/shell.h"
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char Usage[] =
    "usage: korvale-replay SCRIPT   (SCRIPT may be - for standard input)\n"
    "       korvale-replay --history SCRIPT\n"
    "       korvale-replay --verify [--cpu SECONDS] [--memory MIB] [--time SECONDS] FILE\n";

// A limit's value: a whole number 1..limit.
bool LimitValue(const char* text, long limit, long& value) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (*text < '0' || *text > '9' || *end != 0 || v < 1 || v > limit) return false;
  value = v;
  return true;
}

int Verify(int argc, char** argv) {
  VerifyLimits limits;
  int i = 2;
  for (; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    long* value = option == "--cpu" ? &limits.cpuSeconds : option == "--memory" ? &limits.memoryMib
                  : option == "--time" ? &limits.wallSeconds : nullptr;
    if (!value || !LimitValue(argv[i + 1], 100000, *value)) break;
  }
  if (i != argc - 1) {
    std::fputs(Usage, stderr);
    return 2;
  }
  return VerifyRecording(argv[i], limits);
}

}  // namespace

int main(int argc, char** argv) {
  FailWritesBeyondTheSizeLimit();
  if (argc >= 2 && std::string(argv[1]) == "--verify") return Verify(argc, argv);
  const bool history = argc == 3 && std::string(argv[1]) == "--history";
  if (argc != 2 && !history) {
    std::fputs(Usage, stderr);
    return 2;
  }
  std::string name = argv[argc - 1];
  if (name == "--help") {
    std::fputs(Usage, stdout);
    std::fputs("Runs the KORVALE game on a replay script, with no window: keys, clicks, the clock and\n"
               "random numbers come from the script, in the current folder. --verify replays a\n"
               "recording in a private folder and prints what it played as JSON. With --history it\n"
               "prints, in place of its trace, the history.csv line of each game that ends.\n"
               "See korvale-replay(6).\n",
               stdout);
    return 0;
  }
  if (name == "--version") {
    std::puts("korvale-replay " KORVALE_VERSION);
    return 0;
  }
  std::string text;
  if (const std::string error = ReadScriptFile(name, text); !error.empty()) {
    std::fprintf(stderr, "korvale-replay: %s\n", error.c_str());
    return 2;
  }
  ReplayScript script;
  if (const std::string error = ParseReplayScript(std::move(text), script); !error.empty()) {
    std::fprintf(stderr, "korvale-replay: %s\n", error.c_str());
    return 2;
  }
  if (const std::string fault = DealFault(script); !fault.empty()) {
    std::fprintf(stderr, "korvale-replay: %s\n", fault.c_str());
    return 4;
  }
  if (script.tornLine)
    std::fprintf(stderr, "korvale-replay: %d: the last line has no newline at its end (a run cut short): left out\n",
                 script.tornLine);
  // One run per game folder, as the game itself, before any file is touched.
  if (!LockGameFolder()) {
    std::fputs("KORVALE is already running in this folder\n", stderr);
    return 1;
  }
  try {
    StartReplay(std::move(script));
    if (history) PrintHistoryInstead();
    KorvaleMain();
  } catch (const ReplayEnded& end) {
    std::fflush(stdout);
    return end.status;
  }
}
