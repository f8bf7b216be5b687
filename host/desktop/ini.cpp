// korvale.ini's lines: "name = on" or "name = off", blank lines, comments.
#include "host/desktop/ini.h"
#include "host/machine/text.h"
#include "host/preferences.h"

namespace {

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r"), last = text.find_last_not_of(" \t\r");
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

constexpr char RecordsServer[] = "records-server";

// A line's name and value around its '='; false when it has none.
bool NameAndValue(const std::string& text, std::string& name, std::string& value) {
  const size_t equals = text.find('=');
  if (equals == std::string::npos) return false;
  name = Trimmed(text.substr(0, equals));
  value = Trimmed(text.substr(equals + 1));
  return true;
}

// One line of the file; false for a bad one.
bool TakeLine(const std::string& line, HostPreferences& preferences) {
  const std::string text = Trimmed(line);
  if (text.empty() || text[0] == '#') return true;
  std::string name, value;
  if (!NameAndValue(text, name, value)) return false;
  if (name == RecordsServer) return !value.empty();
  bool* flag = FindPreference(preferences, name);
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

std::string RecordsServerOf(const std::string& text) {
  std::string url;
  for (const std::string& line : LinesOf(text)) {
    const std::string trimmed = Trimmed(line);
    std::string name, value;
    if (!trimmed.empty() && trimmed[0] != '#' && NameAndValue(trimmed, name, value) && name == RecordsServer &&
        !value.empty())
      url = value;
  }
  return url;
}

std::string PreferencesText(const HostPreferences& preferences) {
  std::string text = "# KORVALE's player preferences: name = on or off.\n";
  for (const Preference& p : PreferenceTable)
    text += std::string("\n# ") + p.about + "\n" + p.name + " = " + (preferences.*p.flag ? "on" : "off") + "\n";
  return text;
}
