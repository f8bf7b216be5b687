// The recorder's cost per input event, as the live hosts pay it before the
// wait returns: the lines made, run on the machine and written to the file.
#include "host/record/recorder.h"
#include "host/replay/machine.h"
#include <benchmark/benchmark.h>
#include <filesystem>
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
