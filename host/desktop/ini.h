// The preferences file's text, korvale.ini: pure logic, no file and no SDL.
#pragma once
#include "host/host.h"
#include <string>
#include <vector>

// Takes each line that is blank, a # comment or "name = on|off" of a known
// preference (that preference set in preferences); returns the numbers,
// from 1, of the other lines, which change nothing. A "records-server = URL"
// line is taken too: RecordsServerOf reads it.
std::vector<int> ReadPreferencesText(const std::string& text, HostPreferences& preferences);

// The URL of the file's last "records-server = URL" line; "" when none.
std::string RecordsServerOf(const std::string& text);

// A file's text with every preference as in preferences, each under its
// comment; ReadPreferencesText takes all of it back.
std::string PreferencesText(const HostPreferences& preferences);
