// The replay language: one directive per line, checked whole before the run;
// reading a script with its bound.
#include "host/machine/script.h"
#include "host/machine/hex.h"
#include "host/machine/keys.h"
#include "host/machine/machine.h"
#include "host/machine/text.h"
#include "host/preferences.h"
#include "records/records.h"
#include "settings/settings.h"
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every directive, in the order of Verb: its word, whether it sets the
// machine up, whether it is an input event.
struct Directive { const char* word; bool setUp, input; };
constexpr Directive Directives[] = {
    {"display", true, false}, {"mouse", true, false}, {"prefer", true, false}, {"clock", true, false},
    {"date", true, false},    {"random", true, false}, {"deal", true, false},  {"file", true, false},
    {"key", false, true},
    {"type", false, true},    {"click", false, true},  {"wait", false, false}, {"shot", false, false},
    {"close", false, true},   {"away", false, true},   {"back", false, true},  {"undo", false, true},
    {"busy", false, false},   {"expect", false, false},
};
static_assert(std::size(Directives) == static_cast<size_t>(Verb::Expect) + 1, "a directive for every verb");

// A number 0 <= v <= limit in plain decimal notation (no exponent, no inf).
bool IsNumber(const std::string& text, bool allowFraction, double limit) {
  if (text.empty() || text.find_first_not_of(allowFraction ? "0123456789." : "0123456789") != std::string::npos)
    return false;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  return *end == 0 && v <= limit;
}

// Digits at the given places of text and the separators between them.
bool Matches(const std::string& text, const char* pattern) {
  if (text.size() != std::char_traits<char>::length(pattern)) return false;
  for (size_t i = 0; i < text.size(); i++)
    if (pattern[i] == '9' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != pattern[i]) return false;
  return true;
}

// A shot's file: a plain name in the current folder, of letters, digits,
// '.', '_', '+' and '-', not hidden, ending in .png.
bool IsShotName(std::string_view name) {
  const bool png = name.size() > 4 && name.size() <= 255 && name.substr(name.size() - 4) == ".png";
  return png && name[0] != '.' &&
         name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._+-") ==
             std::string_view::npos;
}

// An error message for a bad argument, or "" when the line is sound.
std::string Check(Verb verb, std::string_view word, const std::string& a) {
  switch (verb) {
    case Verb::Display: return a == "vga" || a == "ega" || a == "none" ? "" : "display is vga, ega or none";
    case Verb::Mouse: return a == "on" || a == "off" ? "" : "mouse is on or off";
    case Verb::Clock: {
      const std::vector<int> t = NumbersOf(a);  // hours, minutes, seconds, hundredths
      bool ok = Matches(a, "99:99:99.99") && t[0] < 24 && t[1] < 60 && t[2] < 60;
      return ok ? "" : "clock is HH:MM:SS.cc";
    }
    case Verb::Date: {
      const std::vector<int> d = NumbersOf(a);  // year, month, day
      bool ok = Matches(a, "9999-99-99") && d[0] >= 1 && d[1] >= 1 && d[1] <= 12 && d[2] >= 1 &&
                d[2] <= DaysInMonth(d[0], d[1]);
      return ok ? "" : "date is YYYY-MM-DD, a real day";
    }
    case Verb::Random: {
      const std::vector<std::string> words = WordsOf(a);
      for (const std::string& word : words) {
        char* end = nullptr;
        double r = std::strtod(word.c_str(), &end);
        if (*end != 0 || !(r >= 0 && r < 1)) return "random takes fractions in [0, 1)";
      }
      return words.empty() ? "random takes fractions in [0, 1)" : "";
    }
    case Verb::Deal: {
      std::string id;
      uint64_t seed = 0;
      return DealParts(a, id, seed) ? "" : "deal takes an id (letters, digits, -) and a decimal 64-bit seed";
    }
    case Verb::Key: {
      std::vector<uint8_t> codes;
      return KeyCodesOf(a, codes) ? "" : "unknown key " + Escaped(a);
    }
    case Verb::Type: {
      std::string codes;
      return !a.empty() && TextCodes(a, codes) ? "" : "type needs text of code page 437 characters";
    }
    case Verb::Click: {
      const std::vector<std::string> xy = WordsOf(a);
      return xy.size() == 2 && IsNumber(xy[0], false, 65535) && IsNumber(xy[1], false, 65535) ? "" : "click takes X Y";
    }
    case Verb::Wait: return IsNumber(a, true, 1e7) ? "" : "wait takes seconds (at most 10000000)";
    case Verb::Shot:
      return IsShotName(a) ? ""
                           : "shot takes a plain file name ending in .png (letters, digits, . _ + -, no folder, "
                             "not hidden)";
    case Verb::Close:
    case Verb::Away:
    case Verb::Back:
    case Verb::Undo: return a.empty() ? "" : std::string(word) + " takes nothing";
    case Verb::Busy: {
      std::string_view seconds, input;
      Verb inner{};
      if (!BusyParts(a, seconds, inner, input) || !IsNumber(std::string(seconds), true, 1e7) || !IsInputVerb(inner))
        return "busy takes seconds (at most 10000000), then a key, type, click, close, away, back or undo line";
      const std::string error = Check(inner, WordsOf(a)[1], std::string(input));
      return error.empty() ? "" : "busy " + error;
    }
    case Verb::Prefer: {
      const std::vector<std::string> words = WordsOf(a);
      HostPreferences any;
      bool ok = words.size() == 2 && FindPreference(any, words[0]) != nullptr && (words[1] == "on" || words[1] == "off");
      if (ok) return "";
      std::string names;
      for (const Preference& p : PreferenceTable)
        names += std::string(names.empty() ? "" : &p == std::end(PreferenceTable) - 1 ? " or " : ", ") + p.name;
      return "prefer takes " + names + ", then on or off";
    }
    case Verb::File:
    case Verb::Expect: {
      const size_t space = a.find(' ');
      std::vector<uint8_t> bytes;
      const bool ok = IsGameFileName(a.substr(0, space)) &&
                      BytesOfHex(space == std::string::npos ? "" : std::string_view(a).substr(space + 1), bytes);
      return ok ? "" : std::string(word) + " takes a game file's name and its bytes in hexadecimal";
    }
  }
  return "";
}

}  // namespace

bool VerbOf(std::string_view word, Verb& verb) {
  for (size_t i = 0; i < std::size(Directives); i++)
    if (word == Directives[i].word) {
      verb = static_cast<Verb>(i);
      return true;
    }
  return false;
}

bool IsSetUpVerb(Verb verb) { return Directives[static_cast<size_t>(verb)].setUp; }

bool IsInputVerb(Verb verb) { return Directives[static_cast<size_t>(verb)].input; }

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

bool DealParts(std::string_view argument, std::string& id, uint64_t& seed) {
  const std::vector<std::string> words = WordsOf(std::string(argument));
  if (words.size() != 2 || words[0].empty() || words[0].size() > MaxDealIdBytes ||
      words[0].find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-") !=
          std::string::npos)
    return false;
  // At most 20 digits, and no more than 2^64 - 1.
  const std::string& digits = words[1];
  if (digits.empty() || digits.size() > 20 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  errno = 0;
  const unsigned long long value = std::strtoull(digits.c_str(), nullptr, 10);
  if (errno == ERANGE) return false;
  id = words[0];
  seed = value;
  return true;
}

std::string DealFault(const ReplayScript& script) {
  const ReplayLine* random = nullptr;
  bool dealt = false;
  std::vector<std::string> ids;
  for (const ReplayLine& line : script.lines) {
    if (line.verb == Verb::Random && !random) random = &line;
    if (line.verb != Verb::Deal) continue;
    std::string id;
    uint64_t seed = 0;
    DealParts(script.Argument(line), id, seed);
    if (std::find(ids.begin(), ids.end(), id) != ids.end())
      return std::to_string(script.Number(line)) + ": the deal " + id + " is named twice; a deal deals one game";
    ids.push_back(id);
    dealt = true;
  }
  if (dealt && random)
    return std::to_string(script.Number(*random)) +
           ": a random line in a script with deal lines; a dealt game's fractions come from its deal";
  return "";
}

const char* const HelpFileNames[2] = {"KORVALE.CPT", "KORVALEI.CPT"};

bool IsGameFileName(const std::string& name) {
  return name == SettingsFileName || name == RecordsFileName || name == HelpFileNames[0] || name == HelpFileNames[1];
}

int ReplayScript::Number(const ReplayLine& line) const {
  return static_cast<int>(std::count(text.begin(), text.begin() + line.at, '\n')) + 1;
}

std::string ParseReplayScript(std::string text, ReplayScript& script) {
  script = ReplayScript();
  if (text.size() > MaxScriptBytes) return "the script holds more than 64 MiB";
  script.text = std::move(text);
  const std::string_view all(script.text);
  // The whole lines end at the last newline; the rest, unless blank, is torn.
  const size_t whole = all.rfind('\n') + 1;
  script.lines.reserve(static_cast<size_t>(std::count(all.begin(), all.begin() + whole, '\n')));
  bool started = false, closing = false;
  int number = 0;
  for (size_t begin = 0; begin < whole; begin = all.find('\n', begin) + 1) {
    number++;
    size_t end = all.find('\n', begin);
    if (end > begin && all[end - 1] == '\r') end--;
    const size_t start = all.find_first_not_of(" \t", begin);
    if (start >= end || all[start] == '#') continue;
    const size_t space = std::min(all.find_first_of(" \t", start), end);
    const std::string_view word = all.substr(start, space - start);
    Verb verb{};
    if (!VerbOf(word, verb)) return std::to_string(number) + ": unknown directive " + Escaped(word);
    // type keeps its text as written, and so does busy for its input line;
    // everything else is trimmed.
    size_t first = std::min(space + 1, end), last = end;
    if (verb != Verb::Type && verb != Verb::Busy) {
      first = std::min(all.find_first_not_of(" \t", space), end);
      while (last > first && (all[last - 1] == ' ' || all[last - 1] == '\t')) last--;
    }
    const ReplayLine line{static_cast<uint32_t>(first), static_cast<uint32_t>(last - first), verb};
    std::string error = Check(verb, word, std::string(script.Argument(line)));
    // The machine is set up before the program starts, by the leading lines.
    const bool setUp = verb == Verb::Display || verb == Verb::Mouse || verb == Verb::File;
    if (setUp && started) error = std::string(word) + " comes before the first input, wait or shot line";
    // The expect lines close the script.
    if (closing && verb != Verb::Expect) error = "only expect lines follow the first expect line";
    started = started || !IsSetUpVerb(verb);
    closing = closing || verb == Verb::Expect;
    if (!error.empty()) return std::to_string(number) + ": " + error;
    script.lines.push_back(line);
  }
  const size_t rest = all.find_first_not_of(" \t\r", whole);
  if (rest != std::string_view::npos && all[rest] != '#') script.tornLine = number + 1;
  return "";
}

std::string ReadScriptFile(const std::string& name, std::string& text, size_t limit, bool* longer) {
  // Opened without waiting (a FIFO would block until a writer comes), then
  // taken only when it is a regular file.
  const bool standardInput = name == "-";
  const int fd = standardInput ? STDIN_FILENO : open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return "cannot read " + name + ": " + std::strerror(errno);
  struct stat status {};
  std::string error;
  if (!standardInput && (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) error = name + " is no regular file";
  const std::string tooLong =
      (standardInput ? "standard input" : name) + " holds more than " + std::to_string(limit >> 20) + " MiB";
  bool over = !standardInput && error.empty() && static_cast<uint64_t>(status.st_size) > limit;
  if (over) error = tooLong;
  if (!error.empty()) {
    close(fd);
    if (longer) *longer = over;
    return error;
  }
  // One byte more than the limit tells a longer script (standard input, or a
  // file that grows meanwhile).
  text.assign(standardInput ? 65536 : static_cast<size_t>(status.st_size) + 1, '\0');
  size_t got = 0;
  while (error.empty()) {
    if (got == text.size()) {
      if (got > limit) break;
      text.resize(std::min(got * 2, limit + 1));
    }
    const ssize_t n = read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = "cannot read " + name + ": " + std::strerror(errno);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (!standardInput) close(fd);
  over = error.empty() && got > limit;
  if (over) error = tooLong;
  if (longer) *longer = over;
  text.resize(error.empty() ? got : 0);
  return error;
}
