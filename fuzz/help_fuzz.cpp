// KORVALEI.CPT of any bytes: the help loader, read a chunk at a time, and
// the viewer turning every page. What it read must be the text decoded from
// the whole file at once.
#include "fuzz/harness.h"
#include "settings/help.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFuzzFolder();
  const Bytes file(data, data + size);
  WriteGameFile("KORVALEI.CPT", file);
  WriteGameFile("KORVALE.CFG", {2, 0, 4, 0, 7, 0, 1, 0, 1});
  std::string script = "key 1\n";
  for (int page = 1; page <= HelpPages; page++) script += "key PgDn\n";
  script += "key PgUp\nkey Enter\nkey 9\n";
  Require(RunProgram(script) == 0, "the help viewer plays on any help file");
  Require(Help.HelpAvailable, "the help file opened");
  static HelpPagesText whole;
  DecodeHelpText(file, whole);
  for (int page = 0; page < HelpPages; page++)
    for (int line = 0; line < HelpPageLines; line++)
      Require(Help.HelpText[page][line] == whole[page][line], "the help read in chunks is the text decoded whole");
  return 0;
}
