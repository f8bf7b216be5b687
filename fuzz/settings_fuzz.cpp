// KORVALE.CFG of any bytes: the settings loader, then every screen that
// shows the settings (the settings strip, the options screen with each
// option stepped, the game screen, the help viewer, the gallery) and the
// language switch. A file of 9 bytes or more saves back to the 9 bytes
// loaded, each field out of its range replaced by its default.
#include "fuzz/harness.h"
#include "settings/settings.h"

namespace {

constexpr size_t RecordSize = 9;

// The 9 bytes that a save writes after the file was loaded.
Bytes LoadedRecord(const Bytes& file) {
  Bytes b(file.begin(), file.begin() + RecordSize);
  auto field = [&b](size_t at, int low, int high, uint8_t fallback) {
    const int v = static_cast<int16_t>(b[at] | b[at + 1] << 8);
    if (v < low || v > high) {
      b[at] = fallback;
      b[at + 1] = 0;
    }
  };
  field(0, 1, 3, 2);  // board size
  field(2, 4, 6, 4);  // colour count
  field(4, 1, PaletteCount, 7);  // palette
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFuzzFolder();
  const Bytes file(data, data + size);
  WriteGameFile("KORVALE.CFG", file);
  // The options screen's Save at once, then quit.
  const int status = RunProgram("key 2\nkey 5\nkey Enter\nkey 9\n");
  if (size < RecordSize) {
    Require(status == 100, "a short settings file ends the program with error 100");
    Require(ReadGameFileBytes("KORVALE.CFG") == file, "a short settings file is left alone");
    return 0;
  }
  Require(status == 0, "a settings file of 9 bytes or more plays");
  Bytes saved = LoadedRecord(file);
  Require(ReadGameFileBytes("KORVALE.CFG") == saved, "a save writes back the 9 bytes loaded");

  // Each option stepped and left unsaved, the language switched, a game
  // left at once, the help viewer (its file missing) and the gallery.
  Require(RunProgram("key 2\nkey 1\nkey 2\nkey 3\nkey 4\nkey Esc\nkey 5\nkey 4\nkey F10\n"
                     "key 1\nkey Enter\nkey 3\nkey x\nkey 9\n") == 0,
          "every screen plays on the loaded settings");
  const bool english = saved[6] == 0 && saved[7] == 0;
  saved[6] = english ? 1 : 0;
  saved[7] = 0;
  Require(ReadGameFileBytes("KORVALE.CFG") == saved, "the language switch writes only the language");
  return 0;
}
