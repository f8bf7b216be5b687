// The command line as one table: an option is one row with its name, its
// argument (if it takes one), its line of --help and what it sets.
#include "host/desktop/options.h"
#include "host/preferences.h"
#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

struct Option {
  std::string name;
  const char* argument;  // shown in --help; nullptr for a flag
  const char* help;
  void (*set)(DesktopOptions& options, const std::string& value);
  const Preference* preference;  // the preference a flag turns from its default, or nullptr
};

// An argument that names a file or folder, made absolute against the folder
// the game was started in.
std::string Absolute(const std::string& path) { return std::filesystem::absolute(path).lexically_normal().string(); }

// The fixed options, the preferences' flags (those that turn one on, then
// those that turn one off), then --records-server, --watch and --stats.
const std::vector<Option> Options = [] {
  std::vector<Option> options = {
      {"--dir", "DIR", "play in DIR (which must exist), keeping every file there",
       [](DesktopOptions& o, const std::string& v) { o.dir = Absolute(v); }, nullptr},
      {"--ega", nullptr, "answer as an EGA card: 640 x 350, shown at 4:3",
       [](DesktopOptions& o, const std::string&) { o.ega = true; }, nullptr},
      {"--fullscreen", nullptr, "start full screen (Alt+Enter toggles)",
       [](DesktopOptions& o, const std::string&) { o.fullScreen = true; }, nullptr},
      {"--integer-scale", nullptr, "scale by whole factors only, with black borders",
       [](DesktopOptions& o, const std::string&) { o.integerScale = true; }, nullptr},
  };
  for (bool onByDefault : {false, true})
    for (const Preference& p : PreferenceTable)
      if (p.on.desktop == onByDefault)
        options.push_back({PreferenceFlagName(p), nullptr, onByDefault ? p.offHelp : p.about, nullptr, &p});
  options.push_back({"--records-server", "URL", "rank each game with the records service at URL (over korvale.ini)",
                     [](DesktopOptions& o, const std::string& v) { o.recordsServer = v; }, nullptr});
  options.push_back({"--watch", "FILE", "play the recording FILE in the window; the game's files are not touched",
                     [](DesktopOptions& o, const std::string& v) { o.watch = Absolute(v); }, nullptr});
  options.push_back({"--stats", nullptr, "print the statistics of the games in history.csv, plot them and exit",
                     [](DesktopOptions& o, const std::string&) { o.stats = true; }, nullptr});
  return options;
}();

const Option* Find(const std::string& name) {
  for (const Option& option : Options)
    if (name == option.name) return &option;
  return nullptr;
}

OptionsResult Bad(std::string& error, const std::string& what) {
  error = "korvale: " + what + " (see korvale --help)";
  return OptionsResult::Bad;
}

}  // namespace

OptionsResult ParseOptions(int argc, const char* const* argv, DesktopOptions& options, std::string& error) {
  for (int i = 1; i < argc; i++) {
    const std::string arg = argv[i];
    if (arg == "--help") return OptionsResult::Help;
    if (arg == "--version") return OptionsResult::Version;
    // --name=value is the same as --name value.
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    if (arg.empty()) return Bad(error, "unexpected argument " + arg);
    // One plain argument is a recording to watch: what a file manager's
    // open with the desktop entry gives.
    if (arg[0] != '-') {
      if (!options.watch.empty()) return Bad(error, "unexpected argument " + arg);
      options.watch = Absolute(arg);
      continue;
    }
    const Option* option = arg.rfind("--", 0) == 0 ? Find(name) : nullptr;
    if (!option) return Bad(error, "unknown option " + arg);
    std::string value;
    if (option->argument && equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (option->argument) {
      if (i + 1 >= argc) return Bad(error, "option " + name + " needs " + option->argument);
      value = argv[++i];
    } else if (equals != std::string::npos) {
      return Bad(error, "option " + name + " takes no argument");
    }
    if (option->argument && value.empty()) return Bad(error, "option " + name + " needs " + option->argument);
    if (option->preference)
      options.preferences.push_back({option->preference->flag, !option->preference->on.desktop});
    else
      option->set(options, value);
  }
  return OptionsResult::Run;
}

std::string UsageText() {
  std::string text = "usage: korvale [OPTION]... [FILE]\nThe KORVALE tile puzzle in a window; a FILE given\n"
                     "alone is a recording to watch, as with --watch FILE.\n\n";
  for (const Option& option : Options) {
    std::string left = "  " + option.name + (option.argument ? std::string(" ") + option.argument : "");
    left.resize(std::max<size_t>(left.size() + 2, 24), ' ');
    text += left + option.help + "\n";
  }
  text += "  --help                show this help and exit\n"
          "  --version             show the version and exit\n\n"
          "Without --dir the game keeps its settings and records in $XDG_DATA_HOME/korvale\n"
          "(~/.local/share/korvale). The player's preferences are kept in\n"
          "$XDG_CONFIG_HOME/korvale/korvale.ini (~/.config/korvale/korvale.ini); the flags\n"
          "above override them for the run.\n";
  return text;
}
