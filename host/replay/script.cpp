// The replay language: one directive per line, checked whole before the run.
#include "host/preferences.h"
#include "host/replay/keys.h"
#include "host/replay/machine.h"
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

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
    int h = 0, m = 0, sec = 0, c = 0;
    bool ok = Matches(a, "99:99:99.99") && std::sscanf(a.c_str(), "%d:%d:%d.%d", &h, &m, &sec, &c) == 4 &&
              h < 24 && m < 60 && sec < 60;
    return ok ? "" : "clock is HH:MM:SS.cc";
  }
  if (verb == "date") {
    int y = 0, m = 0, d = 0;
    bool ok = Matches(a, "9999-99-99") && std::sscanf(a.c_str(), "%d-%d-%d", &y, &m, &d) == 3 && y >= 1 &&
              m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
    return ok ? "" : "date is YYYY-MM-DD, a real day";
  }
  if (verb == "random") {
    std::istringstream in(a);
    std::string word;
    int count = 0;
    while (in >> word) {
      char* end = nullptr;
      double r = std::strtod(word.c_str(), &end);
      if (*end != 0 || !(r >= 0 && r < 1)) return "random takes fractions in [0, 1)";
      count++;
    }
    return count ? "" : "random takes fractions in [0, 1)";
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
    std::istringstream in(a);
    std::string x, y, extra;
    in >> x >> y;
    return IsNumber(x, false, 65535) && IsNumber(y, false, 65535) && !(in >> extra) ? "" : "click takes X Y";
  }
  if (verb == "wait") return IsNumber(a, true, 1e7) ? "" : "wait takes seconds (at most 10000000)";
  if (verb == "shot") return a.empty() ? "shot needs a file name" : "";
  if (verb == "close" || verb == "away" || verb == "back") return a.empty() ? "" : verb + " takes nothing";
  if (verb == "prefer") {
    std::istringstream in(a);
    std::string name, value, extra;
    in >> name >> value;
    HostPreferences any;
    bool ok = FindPreference(any, name) != nullptr && (value == "on" || value == "off") && !(in >> extra);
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
  std::istringstream in(text);
  std::string raw;
  bool started = false, closing = false;
  for (int number = 1; std::getline(in, raw); number++) {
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
