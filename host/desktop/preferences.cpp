// The player's preferences on the desktop: korvale.ini in the config folder,
// then the command line's flags; and the first start's language from the
// locale.
#include "host/desktop/preferences.h"
#include "host/desktop/folders.h"
#include "host/desktop/ini.h"
#include "host/desktop/system.h"
#include "host/preferences.h"
#include "io/files.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

HostPreferences DesktopPreferences = DefaultPreferences(&PreferenceDefaults::desktop);
std::string RecordsServerSetting;

namespace {

// A new file with every preference at its default.
void WriteDefaults(const std::string& folder, const std::string& path) {
  std::string error;
  if (!MakeFolders(folder, "preferences folder", error)) {
    std::fprintf(stderr, "korvale: %s\n", error.c_str());
    return;
  }
  const std::string text = PreferencesText(DesktopPreferences);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  const bool written = fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  if (fd >= 0) close(fd);
  if (!written) std::fprintf(stderr, "korvale: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
}

}  // namespace

void LoadPreferences(const std::vector<PreferenceFlag>& flags) {
  const std::string folder = ConfigFolder(), path = folder + "/korvale.ini";
  std::vector<uint8_t> bytes;
  std::vector<std::string> notice;
  // A preferences file is a few hundred bytes; more is not read.
  const int status = ReadFileStart(path, false, 64 * 1024, bytes);
  if (status == IoFileNotFound || status == IoPathNotFound) {
    WriteDefaults(folder, path);
  } else if (status != IoOk) {
    notice.push_back("korvale: cannot read " + path + " (error " + std::to_string(status) +
                     "); the preferences are the defaults");
  }
  const std::string text(bytes.begin(), bytes.end());
  RecordsServerSetting = RecordsServerOf(text);
  for (int number : ReadPreferencesText(text, DesktopPreferences))
    notice.push_back("korvale: " + path + ":" + std::to_string(number) +
                     ": not \"name = on\" or \"name = off\" of a known preference; ignored");
  // What went wrong with the file, told once; the game goes on.
  if (!notice.empty()) ReportNotice(notice);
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
