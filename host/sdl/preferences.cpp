// The player's preferences on the desktop: korvale.ini in the config folder,
// then the command line's flags; and the first start's language from the
// locale.
#include "host/preferences.h"
#include "host/replay/machine.h"
#include "host/sdl/desktop.h"
#include "host/sdl/folders.h"
#include "io/files.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

HostPreferences DesktopPreferences = [] {
  HostPreferences p;
  p.pauseWhenAway = true;  // being away is new to the game: a turn waits for the player
  return p;
}();

namespace {

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r"), last = text.find_last_not_of(" \t\r");
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// One line of the file: blank, a comment, or "name = on|off"; false for
// anything else.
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

// A new file with every preference at its default, each under its comment.
void WriteDefaults(const std::string& folder, const std::string& path) {
  std::string error;
  if (!MakeFolders(folder, "preferences folder", error)) {
    std::fprintf(stderr, "korvale: %s\n", error.c_str());
    return;
  }
  std::string text = "# KORVALE's player preferences: name = on or off.\n";
  const HostPreferences defaults = DesktopPreferences;
  for (const PreferenceName& p : PreferenceNames)
    text += std::string("\n# ") + p.about + "\n" + p.name + " = " + (defaults.*p.flag ? "on" : "off") + "\n";
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  const bool written = fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  if (fd >= 0) close(fd);
  if (!written) std::fprintf(stderr, "korvale: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
}

}  // namespace

void LoadPreferences(const std::vector<PreferenceFlag>& flags) {
  const std::string folder = ConfigFolder(), path = folder + "/korvale.ini";
  std::vector<uint8_t> bytes;
  // A preferences file is a few hundred bytes; more is not read.
  const int status = ReadFileStart(path, false, 64 * 1024, bytes);
  if (status == IoFileNotFound || status == IoPathNotFound) {
    WriteDefaults(folder, path);
  } else if (status != IoOk) {
    std::fprintf(stderr, "korvale: cannot read %s (error %d); the preferences are the defaults\n", path.c_str(),
                 status);
  }
  const std::string text(bytes.begin(), bytes.end());
  int number = 0;
  for (const std::string& line : LinesOf(text)) {
    number++;
    if (!TakeLine(line, DesktopPreferences))
      std::fprintf(stderr, "korvale: %s:%d: not \"name = on\" or \"name = off\" of a known preference; ignored\n",
                   path.c_str(), number);
  }
  for (const PreferenceFlag& f : flags) DesktopPreferences.*f.flag = f.on;
}

// The locale's first set variable, as the C library looks them up for
// messages: Portuguese for pt and its regions, English otherwise.
int HostFirstStartLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != 0) return std::strncmp(value, "pt", 2) == 0 ? 0 : 1;
  }
  return 1;
}
