// The player preferences by name, as the hosts' files, command lines and
// scripts spell them.
#pragma once
#include "host/host.h"
#include <string_view>

struct PreferenceName {
  const char* name;
  bool HostPreferences::*flag;
  const char* about;  // one line for a preferences file or a --help
};

inline constexpr PreferenceName PreferenceNames[4] = {
    {"marks", &HostPreferences::marks, "a mark of its own on every tile colour, for colour-blind players"},
    {"pause-when-away", &HostPreferences::pauseWhenAway, "a turn pauses when the window loses focus"},
    {"keys-with-mouse", &HostPreferences::keysWithMouse, "the keyboard's command keys act on the mouse screens too"},
    {"clear-hints", &HostPreferences::clearHints, "the keyboard hints in a colour legible in every palette"},
};

// The flag of the preference called name in preferences, or nullptr.
inline bool* FindPreference(HostPreferences& preferences, std::string_view name) {
  for (const PreferenceName& p : PreferenceNames)
    if (name == p.name) return &(preferences.*p.flag);
  return nullptr;
}
