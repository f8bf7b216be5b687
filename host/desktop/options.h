// The desktop game's command line: what the player asked for at start.
#pragma once
#include "host/host.h"
#include <string>
#include <vector>

// A preference set by a flag, over the preferences file, for this run.
struct PreferenceFlag {
  bool HostPreferences::*flag;
  bool on;
};

struct DesktopOptions {
  std::string dir;             // the game folder given with --dir (absolute), or empty
  bool ega = false;            // answer as an EGA card
  bool fullScreen = false;     // start full screen
  bool integerScale = false;   // whole scale factors only
  std::vector<PreferenceFlag> preferences;
  std::string watch;           // the recording to watch (absolute), or empty
  std::string recordsServer;   // the records service's URL given with --records-server, or empty
  bool stats = false;          // print the history's statistics and plot, and exit
};

enum class OptionsResult { Run, Help, Version, Bad };

// Reads argv into options. Help and Version ask for the usage or the
// version to be printed; Bad leaves in error the one line that says what
// was wrong. Paths are made absolute here, before the game changes folder.
OptionsResult ParseOptions(int argc, const char* const* argv, DesktopOptions& options, std::string& error);

// The command line, read once at start: defined by the program's main.
extern DesktopOptions Desktop;

// The usage text of --help: one line per option.
std::string UsageText();
