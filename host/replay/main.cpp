// korvale-replay SCRIPT: runs the whole program on a script ("-" for
// standard input; at most 64 MiB either way) in the current directory.
#include "host/replay/replay.h"
#include "io/files.h"
#include "shell/shell.h"
#include <cstdio>
#include <string>

namespace {

const char Usage[] = "usage: korvale-replay SCRIPT   (SCRIPT may be - for standard input)\n";

}  // namespace

int main(int argc, char** argv) {
  FailWritesBeyondTheSizeLimit();
  if (argc != 2) {
    std::fputs(Usage, stderr);
    return 2;
  }
  std::string name = argv[1];
  if (name == "--help") {
    std::fputs(Usage, stdout);
    std::fputs("Runs the KORVALE game on a replay script, with no window: keys, clicks, the clock and\n"
               "random numbers come from the script, in the current folder. See korvale-replay(6).\n",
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
  if (script.tornLine)
    std::fprintf(stderr, "korvale-replay: %d: the last line has no newline at its end (a run cut short): left out\n",
                 script.tornLine);
  try {
    StartReplay(std::move(script));
    KorvaleMain();
  } catch (const ReplayEnded& end) {
    std::fflush(stdout);
    return end.status;
  }
}
