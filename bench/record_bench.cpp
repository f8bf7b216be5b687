// The recorder's cost per input event, as the live hosts pay it before the
// wait returns: the lines made, run on the machine and written to the file;
// and the keeping rule's at a start or an exit.
#include "host/machine/hex.h"
#include "host/record/keeping.h"
#include "host/record/recorder.h"
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

void BM_RecordInput(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("korvale-bench-record-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path previous = fs::current_path();
  fs::current_path(dir);
  StartRecording("recordings", {12, 0, 0, 0}, {2000, 1, 1, 6});
  for (auto _ : state) {
    RecordInput("key a");
    HostTakeKey();
  }
  FinishRecording();
  fs::current_path(previous);
  fs::remove_all(dir);
}
BENCHMARK(BM_RecordInput);

}  // namespace

// The keeping rule over a folder of played runs of about 70 KB each (the
// recorder's set-up lines with the help files, 4,000 inputs, the ending),
// none of them let go: what a start or an exit pays to look at them.
void BM_KeepRecordings(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("korvale-bench-keep-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::vector<uint8_t> table(3564, ' '), help(5000, 'h');
  std::string run = "# A KORVALE run\nclock 12:00:00.00\ndate 2024-01-01\nrandom";
  for (int i = 0; i < 64; i++) run += " 0.12345678901234567";
  run += "\nmouse on\ndisplay vga\nfile KORVALE.CFG 020004000700010001\nfile KORVALE.REC " + HexOf(table) +
         "\nfile KORVALE.CPT " + HexOf(help) + "\nfile KORVALEI.CPT " + HexOf(help) + "\n";
  for (int i = 0; i < 4000; i++) run += "wait 0.250\nkey " + std::to_string(i % 10) + "\n";
  run += "close\nexpect KORVALE.REC " + HexOf(table) + "\n";
  const auto count = static_cast<size_t>(state.range(0));
  for (size_t i = 0; i < count; i++)
    std::ofstream(dir / RecordingName(2024, 1, 1 + static_cast<int>(i / 1440), static_cast<int>(i / 60 % 24),
                                      static_cast<int>(i % 60), 0, 1))
        << run;
  const int folder = OpenRecordingsFolder(dir.string());
  for (auto _ : state) KeepRecordings(folder, table, count);
  close(folder);
  fs::remove_all(dir);
}
BENCHMARK(BM_KeepRecordings)->Arg(20)->Arg(2000)->Unit(benchmark::kMillisecond);
