// korvale.ini's lines: "name = on" or "name = off", blank lines, comments.
#include "host/desktop/ini.h"
#include "host/machine/text.h"
#include "host/preferences.h"

namespace {

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r"), last = text.find_last_not_of(" \t\r");
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// One line of the file; false for a bad one.
bool TakeLine(const std::string& line, HostPreferences& preferences) {
  const std::string text = Trimmed(line);
  if (text.empty() || text[0] == '#') return true;
  const size_t equals = text.find('=');
  if (equals == std::string::npos) return false;
  const std::string value = Trimmed(text.substr(equals + 1));
  bool* flag = FindPreference(preferences, Trimmed(text.substr(0, equals)));
  if (!flag || (value != "on" && value != "off")) return false;
  *flag = value == "on";
  return true;
}

}  // namespace

std::vector<int> ReadPreferencesText(const std::string& text, HostPreferences& preferences) {
  std::vector<int> bad;
  int number = 0;
  for (const std::string& line : LinesOf(text)) {
    number++;
    if (!TakeLine(line, preferences)) bad.push_back(number);
  }
  return bad;
}

std::string PreferencesText(const HostPreferences& preferences) {
  std::string text = "# KORVALE's player preferences: name = on or off.\n";
  for (const Preference& p : PreferenceTable)
    text += std::string("\n# ") + p.about + "\n" + p.name + " = " + (preferences.*p.flag ? "on" : "off") + "\n";
  return text;
}
