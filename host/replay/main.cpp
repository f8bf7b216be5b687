// korvale-replay SCRIPT: runs the whole program on a script ("-" for
// standard input) in the current directory.
#include "host/replay/replay.h"
#include "shell/shell.h"
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

const char Usage[] = "usage: korvale-replay SCRIPT   (SCRIPT may be - for standard input)\n";

}  // namespace

int main(int argc, char** argv) {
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
  std::stringstream text;
  if (name == "-") {
    text << std::cin.rdbuf();
  } else {
    std::ifstream file(name, std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "korvale-replay: cannot read %s\n", name.c_str());
      return 2;
    }
    text << file.rdbuf();
  }
  std::vector<ReplayLine> lines;
  if (!ParseReplayScript(text.str(), lines)) return 2;
  try {
    StartReplay(std::move(lines));
    KorvaleMain();
  } catch (const ReplayEnded& end) {
    std::fflush(stdout);
    return end.status;
  }
}
