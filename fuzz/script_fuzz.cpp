// Replay scripts of any text: the parser, then a whole run of the program
// on what it accepts (its shots are plain names in the fuzz folder).
// The run ends with the program's exit code or one of the runner's own
// statuses, and a normal quit after the records were loaded leaves a whole
// records table.
#include "fuzz/harness.h"
#include "io/files.h"
#include "records/records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFuzzFolder();
  ReplayScript script;
  if (!ParseReplayScript(std::string(reinterpret_cast<const char*>(data), size), script).empty()) return 0;
  const int status = RunProgramScript(std::move(script));
  static constexpr int Known[] = {0,           2, 3, 4, IoAccessDenied, IoReadError, IoWriteError, IoFileNotOpen,
                                  IoWriteProtected};
  bool known = false;
  for (int k : Known) known = known || status == k;
  Require(known, "the run ends with a known status");
  if (status == 0 && Records.Loaded)
    Require(ReadGameFileBytes("KORVALE.REC").size() >= RecordTableBytes, "a quit leaves a whole records table");
  return 0;
}
