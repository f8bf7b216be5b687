// The player's preferences on the desktop, and the first start's language
// from the locale.
#include "host/host.h"
#include "host/sdl/desktop.h"
#include <cstdlib>
#include <cstring>

HostPreferences DesktopPreferences = [] {
  HostPreferences p;
  p.pauseWhenAway = true;
  return p;
}();

HostPreferences HostPlayerPreferences() { return DesktopPreferences; }

// The locale's first set variable, as the C library looks them up for
// messages: Portuguese for pt and its regions, English otherwise.
int HostFirstStartLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != 0) return std::strncmp(value, "pt", 2) == 0 ? 0 : 1;
  }
  return 1;
}
