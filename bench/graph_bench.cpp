// The graphics library's operations, the largest game screen, and whole runs
// of the program on the replay host, timed with Google Benchmark.
#include "bench/screens.h"
#include "host/replay/replay.h"
#include "screen/graph/graph.h"
#include "screen/graph/text.h"
#include "screen/layout.h"
#include "shell/shell.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The replay host with a VGA card.
void StartReplayBigBoard() {
  ReplayScript script;
  ParseReplayScript("display vga\n", script);
  StartReplay(std::move(script));
  StartBigBoard();
}

// A cell's top triangle, as DrawTile draws it (column 6, row 5).
void TileTriangle(PointType points[4]) {
  const int x0 = Layout.BoardLeft + 1 + (Layout.CellWidth + 1) * 5, y0 = Layout.BoardTop + 1 + (Layout.CellHeight + 1) * 4;
  const int x1 = x0 + Layout.CellWidth + 1;
  const PointType centre{x0 + 1 + (Layout.CellWidth - 1) / 2, y0 + 1 + (Layout.CellHeight - 1) / 2};
  points[0] = centre;
  points[1] = {x0, y0};
  points[2] = {x1, y0};
  points[3] = centre;
}

void BM_Bar(benchmark::State& state) {
  StartReplayBigBoard();
  int colour = 0;
  for (auto _ : state) {
    SetFillStyle(1, ++colour & 15);
    Bar(340, 39, 456, 230);
  }
}
BENCHMARK(BM_Bar);

void BM_Bar3D(benchmark::State& state) {
  StartReplayBigBoard();
  int colour = 0;
  for (auto _ : state) {
    SetFillStyle(1, ++colour & 15);
    Bar3D(340, 39, 456, 230, 0, true);
  }
}
BENCHMARK(BM_Bar3D);

// A steep, a flat and a vertical line across the board.
void BM_Line(benchmark::State& state) {
  StartReplayBigBoard();
  for (auto _ : state) {
    Line(10, 10, 300, 470);
    Line(10, 10, 630, 300);
    Line(320, 0, 320, 479);
  }
}
BENCHMARK(BM_Line);

void BM_Rectangle(benchmark::State& state) {
  StartReplayBigBoard();
  for (auto _ : state) Rectangle(Layout.BoardLeft, Layout.BoardTop, Layout.BoardRight, Layout.BoardBottom);
}
BENCHMARK(BM_Rectangle);

void BM_FillPolyTileTriangle(benchmark::State& state) {
  StartReplayBigBoard();
  PointType points[4];
  TileTriangle(points);
  int colour = 0;
  for (auto _ : state) {
    SetFillStyle(1, ++colour & 15);
    FillPoly(4, points);
  }
}
BENCHMARK(BM_FillPolyTileTriangle);

// An 11-character number, right-justified as the panel draws it.
void BM_OutTextXYNumber(benchmark::State& state) {
  StartReplayBigBoard();
  SetTextStyle(DefaultFont, 0, static_cast<int>(state.range(0)));
  SetTextJustify(RightText, CenterText);
  for (auto _ : state) OutTextXY(619, 102, "  1,234,567");
  SetTextStyle(DefaultFont, 0, 1);
}
BENCHMARK(BM_OutTextXYNumber)->Arg(1)->Arg(2);

// The board saved and put back, as a pause does.
void BM_GetPutImageBoard(benchmark::State& state) {
  StartReplayBigBoard();
  std::vector<uint8_t> board;
  for (auto _ : state) {
    GetImage(Layout.BoardLeft, Layout.BoardTop, Layout.BoardRight, Layout.BoardBottom, board);
    PutImage(Layout.BoardLeft, Layout.BoardTop, board, 0);
  }
}
BENCHMARK(BM_GetPutImageBoard);

void BM_LargestGameScreen(benchmark::State& state) {
  StartReplayBigBoard();
  for (auto _ : state) DrawLargestGameScreen();
}
BENCHMARK(BM_LargestGameScreen)->Unit(benchmark::kMicrosecond);

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// One whole run of the program on a script, in a fresh game folder with the
// settings given, in a child process, so that every run starts from the
// program's first state; its trace goes to /dev/null. The time is the
// child's own, from the script's start to the program's end; -1 when the run
// failed.
double RunProgram(const std::string& script, const std::string& settings) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("korvale-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "KORVALE.CFG", std::ios::binary) << settings;
  int ends[2];
  if (pipe(ends) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, 1) < 0 || chdir(dir.c_str()) != 0) _exit(99);
    ReplayScript parsed;
    if (!ParseReplayScript(script, parsed).empty()) _exit(97);
    const auto start = std::chrono::steady_clock::now();
    try {
      StartReplay(std::move(parsed));
      KorvaleMain();
    } catch (const ReplayEnded& end) {
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::fflush(stdout);
      _exit(write(ends[1], &seconds, sizeof seconds) == sizeof seconds ? end.status : 98);
    }
  }
  close(ends[1]);
  double seconds = -1;
  const bool reported = child > 0 && read(ends[0], &seconds, sizeof seconds) == sizeof seconds;
  close(ends[0]);
  int status = -1;
  if (child > 0) waitpid(child, &status, 0);
  std::filesystem::remove_all(dir);
  return reported && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

void Run(benchmark::State& state, const std::string& script, const std::string& settings) {
  for (auto _ : state) {
    const double seconds = RunProgram(script, settings);
    if (seconds < 0) {
      state.SkipWithError("the program did not end with exit code 0");
      return;
    }
    state.SetIterationTime(seconds);
  }
}

// Board Big, six colours, palette 7, English, sound on.
const std::string BigBoardSettings("\x03\x00\x06\x00\x07\x00\x01\x00\x01", 9);

void BM_StartAndQuit(benchmark::State& state) { Run(state, "key 9\n", BigBoardSettings); }
BENCHMARK(BM_StartAndQuit)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FullGameLargestBoard(benchmark::State& state) {
  Run(state, ReadFile(KORVALE_BENCH_DIR "/big-game.txt"), BigBoardSettings);
}
BENCHMARK(BM_FullGameLargestBoard)->UseManualTime()->Unit(benchmark::kMillisecond);

// korvale-replay itself on a script of a million clicks (10 MB): its time and
// its peak memory (the process's own, as a new process has it), which the
// script's lines, each a place in the one text, keep near the text's size.
void BM_MillionClickScript(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("korvale-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string script = "mouse on\n";
  for (int i = 0; i < 1000000; i++) script += "click 5 5\n";
  std::ofstream(dir / "script.txt", std::ios::binary) << script;
  const double bytes = static_cast<double>(script.size());
  script = std::string();
  long peak = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
      const int null = open("/dev/null", O_WRONLY);
      if (null < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0 || chdir(dir.c_str()) != 0) _exit(99);
      execl(KORVALE_REPLAY, "korvale-replay", "script.txt", static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    // The script ends while the program waits for input: status 3.
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 3) {
      state.SkipWithError("korvale-replay did not end with status 3");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    peak = std::max(peak, usage.ru_maxrss * 1024L);
  }
  // A label, not counters: the CSV reporter that bench/compare.sh reads
  // takes no counters that the first benchmark lacks.
  char label[64];
  std::snprintf(label, sizeof label, "peak %.1f MB; %.2f per script byte", static_cast<double>(peak) / 1e6,
                static_cast<double>(peak) / bytes);
  state.SetLabel(label);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MillionClickScript)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
