// The replay language: one directive per line, checked whole before the run.
#include "host/preferences.h"
#include "host/replay/keys.h"
#include "host/replay/machine.h"
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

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

// An error message for a bad argument, or "" when the line is sound.
std::string Check(const std::string& verb, const std::string& a) {
  if (verb == "display") return a == "vga" || a == "ega" || a == "none" ? "" : "display is vga, ega or none";
  if (verb == "mouse") return a == "on" || a == "off" ? "" : "mouse is on or off";
  if (verb == "clock") {
    const std::vector<int> t = NumbersOf(a);  // hours, minutes, seconds, hundredths
    bool ok = Matches(a, "99:99:99.99") && t[0] < 24 && t[1] < 60 && t[2] < 60;
    return ok ? "" : "clock is HH:MM:SS.cc";
  }
  if (verb == "date") {
    const std::vector<int> d = NumbersOf(a);  // year, month, day
    bool ok = Matches(a, "9999-99-99") && d[0] >= 1 && d[1] >= 1 && d[1] <= 12 && d[2] >= 1 &&
              d[2] <= DaysInMonth(d[0], d[1]);
    return ok ? "" : "date is YYYY-MM-DD, a real day";
  }
  if (verb == "random") {
    const std::vector<std::string> words = WordsOf(a);
    for (const std::string& word : words) {
      char* end = nullptr;
      double r = std::strtod(word.c_str(), &end);
      if (*end != 0 || !(r >= 0 && r < 1)) return "random takes fractions in [0, 1)";
    }
    return words.empty() ? "random takes fractions in [0, 1)" : "";
  }
  if (verb == "key") {
    std::vector<uint8_t> codes;
    return KeyCodesOf(a, codes) ? "" : "unknown key " + a;
  }
  if (verb == "type") {
    std::string codes;
    return !a.empty() && TextCodes(a, codes) ? "" : "type needs text of code page 437 characters";
  }
  if (verb == "click") {
    const std::vector<std::string> xy = WordsOf(a);
    return xy.size() == 2 && IsNumber(xy[0], false, 65535) && IsNumber(xy[1], false, 65535) ? "" : "click takes X Y";
  }
  if (verb == "wait") return IsNumber(a, true, 1e7) ? "" : "wait takes seconds (at most 10000000)";
  if (verb == "shot") return a.empty() ? "shot needs a file name" : "";
  if (verb == "close" || verb == "away" || verb == "back") return a.empty() ? "" : verb + " takes nothing";
  if (verb == "prefer") {
    const std::vector<std::string> words = WordsOf(a);
    HostPreferences any;
    bool ok = words.size() == 2 && FindPreference(any, words[0]) != nullptr && (words[1] == "on" || words[1] == "off");
    return ok ? "" : "prefer takes marks, pause-when-away, keys-with-mouse or clear-hints, then on or off";
  }
  if (verb == "file" || verb == "expect") {
    const size_t space = a.find(' ');
    std::vector<uint8_t> bytes;
    return IsGameFileName(a.substr(0, space)) && BytesOfHex(space == std::string::npos ? "" : a.substr(space + 1), bytes)
               ? ""
               : verb + " takes a game file's name and its bytes in hexadecimal";
  }
  return "unknown directive " + verb;
}

}  // namespace

bool ParseReplayScript(const std::string& text, std::vector<ReplayLine>& lines) {
  const std::vector<std::string> raws = LinesOf(text);
  bool started = false, closing = false;
  for (int number = 1; number <= static_cast<int>(raws.size()); number++) {
    std::string raw = raws[number - 1];
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    size_t start = raw.find_first_not_of(" \t");
    if (start == std::string::npos || raw[start] == '#') continue;
    size_t space = raw.find_first_of(" \t", start);
    std::string verb = raw.substr(start, space == std::string::npos ? std::string::npos : space - start);
    std::string argument;
    if (space != std::string::npos) {
      argument = raw.substr(space + 1);
      // type keeps its text as written; everything else is trimmed.
      if (verb != "type") {
        size_t first = argument.find_first_not_of(" \t"), last = argument.find_last_not_of(" \t");
        argument = first == std::string::npos ? "" : argument.substr(first, last - first + 1);
      }
    }
    std::string error = Check(verb, argument);
    // The machine is set up before the program starts, by the leading lines.
    const bool setUp = verb == "display" || verb == "mouse" || verb == "file";
    if (setUp && started) error = verb + " comes before the first input, wait or shot line";
    // The expect lines close the script.
    if (closing && verb != "expect") error = "only expect lines follow the first expect line";
    started = started || !IsSetUpVerb(verb);
    closing = closing || verb == "expect";
    if (!error.empty()) {
      std::fprintf(stderr, "korvale-replay: %d: %s\n", number, error.c_str());
      return false;
    }
    lines.push_back({number, verb, argument});
  }
  return true;
}
