// The desktop's preferences file and flags.
#pragma once
#include "host/desktop/options.h"
#include "host/host.h"
#include <string>
#include <vector>

// The player's preferences for this run: the preferences file, then the
// command line's flags.
extern HostPreferences DesktopPreferences;

// Reads $XDG_CONFIG_HOME/korvale/korvale.ini into DesktopPreferences (its bad
// lines ignored and reported by ReportNotice; a missing file written with
// every preference at its default), then applies the flags.
void LoadPreferences(const std::vector<PreferenceFlag>& flags);

// The records service's URL that korvale.ini names, "" when none: read by
// LoadPreferences.
extern std::string RecordsServerSetting;
