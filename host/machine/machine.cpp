// The scripted machine: what each line of the replay language does to the
// keyboard, the mouse driver, the clock and the random source; and the host
// functions that every host answers from the machine.
#include "host/machine/machine.h"
#include "host/host.h"
#include "host/preferences.h"
#include "host/machine/keys.h"
#include "io/files.h"
#include "records/records.h"
#include "settings/settings.h"
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iterator>

MachineState Machine;

namespace {

constexpr const char* VerbNames[] = {"display", "mouse", "prefer", "clock", "date",  "random", "file",  "key",
                                     "type",    "click", "wait",   "shot",  "close", "away",   "back",  "busy",
                                     "expect"};

}  // namespace

bool VerbOf(std::string_view word, Verb& verb) {
  for (size_t i = 0; i < std::size(VerbNames); i++)
    if (word == VerbNames[i]) {
      verb = static_cast<Verb>(i);
      return true;
    }
  return false;
}

bool IsSetUpVerb(Verb verb) { return verb <= Verb::File; }

bool IsInputVerb(Verb verb) {
  return verb == Verb::Key || verb == Verb::Type || verb == Verb::Click || verb == Verb::Close ||
         verb == Verb::Away || verb == Verb::Back;
}

int DaysInMonth(int year, int month) {
  static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

namespace {

constexpr int64_t MsPerDay = 24LL * 3600 * 1000;
MachineState& M = Machine;

// A wait or busy line's seconds in milliseconds.
int64_t MillisecondsOf(std::string_view seconds) {
  return static_cast<int64_t>(std::strtod(std::string(seconds).c_str(), nullptr) * 1000 + 0.5);
}

// Before a look answers, the input that arrived while the program was busy.
void Look() {
  if (M.lookMs == M.elapsedMs) return;
  HostTakeArrivedInput();
  M.lookMs = M.elapsedMs;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

void AdvanceClock(int64_t ms) {
  M.elapsedMs += ms;
  M.clockMs += ms;
  while (M.clockMs >= MsPerDay) {
    M.clockMs -= MsPerDay;
    if (++M.day > DaysInMonth(M.year, M.month)) {
      M.day = 1;
      if (++M.month > 12) {
        M.month = 1;
        M.year++;
      }
    }
  }
}

bool ExecuteLine(Verb verb, std::string_view a) {
  if (IsInputVerb(verb)) M.inputMs = M.elapsedMs;
  if (IsInputVerb(verb) || verb == Verb::Busy) M.lookMs = -1;
  switch (verb) {
    case Verb::Display: M.display = a == "vga" ? HostDisplay::Vga : a == "ega" ? HostDisplay::Ega : HostDisplay::None; break;
    case Verb::Mouse: M.mouse = a == "on"; break;
    case Verb::Prefer: {
      const size_t space = a.find_first_of(" \t");
      *FindPreference(M.preferences, a.substr(0, space)) = a.substr(a.find_last_of(" \t") + 1) == "on";
      break;
    }
    case Verb::Clock: {
      std::vector<int> t = NumbersOf(a);  // hours, minutes, seconds, hundredths
      t.resize(4);
      M.clockMs = ((t[0] * 60LL + t[1]) * 60 + t[2]) * 1000 + t[3] * 10;
      break;
    }
    case Verb::Date: {
      std::vector<int> d = NumbersOf(a);
      d.resize(3);
      M.year = d[0];
      M.month = d[1];
      M.day = d[2];
      break;
    }
    case Verb::Random: {
      const std::string text(a);
      const char* p = text.c_str();
      char* end = nullptr;
      for (double r = std::strtod(p, &end); end != p; r = std::strtod(p, &end)) {
        M.randoms.push_back(r);
        p = end;
      }
      break;
    }
    case Verb::File: {
      const size_t space = a.find(' ');
      std::vector<uint8_t> bytes;
      BytesOfHex(space == std::string_view::npos ? "" : a.substr(space + 1), bytes);
      ReplaceFile(std::string(a.substr(0, space)), bytes, false);
      break;
    }
    case Verb::Key:
    case Verb::Type: {
      std::vector<uint8_t> codes;
      std::string text;
      if (verb == Verb::Key)
        KeyCodesOf(std::string(a), codes);
      else if (TextCodes(std::string(a), text))
        codes.assign(text.begin(), text.end());
      M.keys.insert(M.keys.end(), codes.begin(), codes.end());
      return true;
    }
    case Verb::Click: {
      std::vector<int> xy = NumbersOf(a);
      xy.resize(2);
      M.presses++;
      M.pressX = static_cast<uint16_t>(xy[0]);
      M.pressY = static_cast<uint16_t>(xy[1]);
      return true;
    }
    case Verb::Busy: {
      std::string_view seconds, input;
      Verb inner{};
      // Busy input keeps the time of the input before it, which its own counts from.
      const int64_t inputMs = M.inputMs;
      if (BusyParts(a, seconds, inner, input)) ExecuteLine(inner, input);
      M.inputMs = inputMs;
      return true;
    }
    case Verb::Wait: AdvanceClock(MillisecondsOf(a)); break;
    case Verb::Close: M.quit = true; return true;
    case Verb::Away:
    case Verb::Back: M.away = verb == Verb::Away; return true;
    case Verb::Shot:
    case Verb::Expect: break;
  }
  return false;
}

bool ExecuteText(std::string_view line) {
  const size_t space = line.find(' ');
  Verb verb{};
  return VerbOf(line.substr(0, space), verb) &&
         ExecuteLine(verb, space == std::string_view::npos ? std::string_view() : line.substr(space + 1));
}

bool BusyParts(std::string_view argument, std::string_view& seconds, Verb& verb, std::string_view& input) {
  constexpr std::string_view blanks = " \t";
  const size_t start = std::min(argument.find_first_not_of(blanks), argument.size());
  const size_t space = std::min(argument.find_first_of(blanks, start), argument.size());
  const size_t word = std::min(argument.find_first_not_of(blanks, space), argument.size());
  const size_t wordEnd = std::min(argument.find_first_of(blanks, word), argument.size());
  if (!VerbOf(argument.substr(word, wordEnd - word), verb)) return false;
  seconds = argument.substr(start, space - start);
  // As on a line of its own: type keeps its text as written, the rest is trimmed.
  size_t first = std::min(wordEnd + 1, argument.size()), last = argument.size();
  if (verb != Verb::Type) {
    first = std::min(argument.find_first_not_of(blanks, wordEnd), argument.size());
    while (last > first && (argument[last - 1] == ' ' || argument[last - 1] == '\t')) last--;
  }
  input = argument.substr(first, last - first);
  return true;
}

bool BusyLineDue(Verb verb, std::string_view argument) {
  std::string_view seconds, input;
  Verb inner{};
  return verb == Verb::Busy && BusyParts(argument, seconds, inner, input) &&
         M.elapsedMs - M.inputMs >= MillisecondsOf(seconds);
}

std::string HexOf(const std::vector<uint8_t>& bytes) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

bool BytesOfHex(std::string_view hex, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (hex.size() % 2) return false;
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes.push_back(static_cast<uint8_t>(high << 4 | low));
  }
  return true;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::vector<int> NumbersOf(std::string_view text) {
  std::vector<int> numbers;
  for (size_t i = 0; i < text.size(); i++) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) continue;
    int64_t v = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); i++)
      v = std::min<int64_t>(v * 10 + (text[i] - '0'), INT32_MAX);
    numbers.push_back(static_cast<int>(v));
  }
  return numbers;
}

std::vector<std::string> WordsOf(std::string_view line) {
  std::vector<std::string> words;
  for (size_t i = 0; i < line.size();) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) i++;
    const size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) i++;
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

const char* const HelpFileNames[2] = {"KORVALE.CPT", "KORVALEI.CPT"};

bool IsGameFileName(const std::string& name) {
  return name == SettingsFileName || name == RecordsFileName || name == HelpFileNames[0] || name == HelpFileNames[1];
}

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

// ---- What every host answers from the machine --------------------------------
// The replay host's machine runs a script; the desktop and web hosts' runs
// the lines they record, so a live run and its replay take the same values.

bool HostKeyAvailable() {
  Look();
  return !Machine.keys.empty();
}
bool HostMousePresent() { return Machine.mouse; }

bool HostTakeAway() {
  Look();
  const bool away = Machine.away;
  Machine.away = false;
  return away;
}

HostPreferences HostPlayerPreferences() { return Machine.preferences; }

HostTime HostClockTime() {
  int64_t cs = M.clockMs / 10;
  return {static_cast<int>(cs / 360000), static_cast<int>(cs / 6000 % 60), static_cast<int>(cs / 100 % 60),
          static_cast<int>(cs % 100)};
}

HostDate HostClockDate() {
  // Day of the week, 0 = Sunday (Sakamoto's method).
  static constexpr int offsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  int y = M.year - (M.month < 3 ? 1 : 0);
  int dow = (y + y / 4 - y / 100 + y / 400 + offsets[M.month - 1] + M.day) % 7;
  return {M.year, M.month, M.day, dow};
}

void HostSeedRandom() { M.seed = static_cast<uint64_t>(M.clockMs / 10); }

double HostRandomFraction() {
  if (!M.randoms.empty()) {
    double r = M.randoms.front();
    M.randoms.pop_front();
    return r;
  }
  // splitmix64: a fixed generator, the same sequence for the same seed.
  uint64_t z = (M.seed += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) / 9007199254740992.0;
}

uint8_t HostTakeKey() {
  uint8_t code = M.keys.front();
  M.keys.pop_front();
  return code;
}

int HostTakePresses(uint16_t& x, uint16_t& y) {
  Look();
  int presses = M.presses;
  M.presses = 0;
  x = M.pressX;
  y = M.pressY;
  return presses;
}
