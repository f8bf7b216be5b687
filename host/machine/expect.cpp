// The expect lines' checks of the files a run left.
#include "host/machine/expect.h"
#include "host/machine/hex.h"
#include "io/files.h"

std::vector<std::string> UnmetExpectations(const ReplayScript& script) {
  std::vector<std::string> unmet;
  for (const ReplayLine& line : script.lines) {
    if (line.verb != Verb::Expect) continue;
    const std::string_view a = script.Argument(line);
    const size_t space = a.find(' ');
    const std::string name(a.substr(0, space));
    std::vector<uint8_t> expected, actual;
    BytesOfHex(space == std::string_view::npos ? "" : a.substr(space + 1), expected);
    const std::string at = std::to_string(script.Number(line));
    // One byte more than expected is enough to tell a longer file.
    if (ReadFileStart(name, false, expected.size() + 1, actual) != IoOk)
      unmet.push_back(name + " is missing (expected at line " + at + ")");
    else if (actual != expected)
      unmet.push_back(name + " does not hold the bytes expected at line " + at);
  }
  return unmet;
}
