// The replay language: one directive per line, checked whole before the run.
#include "host/replay/keys.h"
#include "host/replay/replay.h"
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

bool IsNumber(const std::string& text, bool allowFraction) {
  if (text.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  return *end == 0 && v >= 0 && (allowFraction || v == static_cast<long>(v));
}

// An error message for a bad argument, or "" when the line is sound.
std::string Check(const std::string& verb, const std::string& a) {
  if (verb == "display") return a == "vga" || a == "ega" || a == "none" ? "" : "display is vga, ega or none";
  if (verb == "mouse") return a == "on" || a == "off" ? "" : "mouse is on or off";
  if (verb == "clock") {
    int h, m, s, c;
    char tail;
    bool ok = std::sscanf(a.c_str(), "%2d:%2d:%2d.%2d%c", &h, &m, &s, &c, &tail) == 4 && h >= 0 && h < 24 &&
              m >= 0 && m < 60 && s >= 0 && s < 60 && c >= 0 && c < 100;
    return ok ? "" : "clock is HH:MM:SS.cc";
  }
  if (verb == "date") {
    int y, m, d;
    char tail;
    bool ok = std::sscanf(a.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) == 3 && y >= 1 && m >= 1 && m <= 12 &&
              d >= 1 && d <= 31;
    return ok ? "" : "date is YYYY-MM-DD";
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
  if (verb == "type") return a.empty() ? "type needs text" : "";
  if (verb == "click") {
    std::istringstream in(a);
    std::string x, y, extra;
    in >> x >> y;
    return IsNumber(x, false) && IsNumber(y, false) && !(in >> extra) ? "" : "click takes X Y";
  }
  if (verb == "wait") return IsNumber(a, true) ? "" : "wait takes seconds";
  if (verb == "shot") return a.empty() ? "shot needs a file name" : "";
  if (verb == "close") return a.empty() ? "" : "close takes nothing";
  return "unknown directive " + verb;
}

}  // namespace

bool ParseReplayScript(const std::string& text, std::vector<ReplayLine>& lines) {
  std::istringstream in(text);
  std::string raw;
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
    if (!error.empty()) {
      std::fprintf(stderr, "korvale-replay: %d: %s\n", number, error.c_str());
      return false;
    }
    lines.push_back({number, verb, argument});
  }
  return true;
}
