// The player's preferences, each one row: its name (in korvale.ini, the
// replay's prefer lines and the page's storage), its flag, its default on
// each host, its texts and its label on the web page. The desktop's flags,
// korvale.ini, --help, the replay's prefer names and the page's boxes are
// all made from this table.
#pragma once
#include "host/host.h"
#include <string>
#include <string_view>

struct PreferenceDefaults {
  bool desktop, web, replay;
};

struct Preference {
  const char* name;
  bool HostPreferences::*flag;
  PreferenceDefaults on;  // on at a host's start, before its file, flags or storage
  const char* about;      // korvale.ini's comment, and --NAME's line of --help
  const char* offHelp;    // --no-NAME's line of --help, for one on by default on the desktop
  const char* label[2];   // the page's box in Portuguese and in English (UTF-8)
};

// The replay starts with every preference off: the game as it was.
inline constexpr Preference PreferenceTable[] = {
    {"marks", &HostPreferences::marks, {false, false, false},
     "a mark of its own on every tile colour, for colour-blind players", nullptr,
     {"uma marca em cada cor dos dominós", "a mark on each tile colour"}},
    // Being away is new to the game: live, a turn waits for the player.
    {"pause-when-away", &HostPreferences::pauseWhenAway, {true, true, false},
     "a turn pauses when the window loses focus", "do not pause a turn when the window loses focus",
     {"pausar ao sair da página", "pause when the page is left"}},
    {"keys-with-mouse", &HostPreferences::keysWithMouse, {false, false, false},
     "the keyboard's command keys act on the mouse screens too", nullptr,
     {"teclas também com o mouse", "keys with the mouse too"}},
    {"clear-hints", &HostPreferences::clearHints, {false, false, false},
     "the keyboard hints in a colour legible in every palette", nullptr,
     {"dicas do teclado legíveis", "legible keyboard hints"}},
    // The host's own: a script keeps its behaviour, whatever it says.
    {"resume", &HostPreferences::resume, {true, true, false},
     "a game cut short (the program killed, the page gone) goes on at the next start",
     "start afresh after a game cut short",
     {"retomar o jogo interrompido", "resume a game cut short"}},
    // A game with an undo enters no records.
    {"undo", &HostPreferences::undo, {false, false, false},
     "Backspace takes back the last move; such a game enters no records", nullptr,
     {"desfazer o último lance (sem recordes)", "undo the last move (no records)"}},
};

// The desktop's flag for p: it turns the preference away from its default,
// so --NAME for one off by default and --no-NAME for one on.
inline std::string PreferenceFlagName(const Preference& p) {
  return std::string(p.on.desktop ? "--no-" : "--") + p.name;
}

// The preferences at a host's start, each at its default there.
inline HostPreferences DefaultPreferences(bool PreferenceDefaults::*host) {
  HostPreferences preferences;
  for (const Preference& p : PreferenceTable) preferences.*p.flag = p.on.*host;
  return preferences;
}

// The flag of the preference called name in preferences, or nullptr.
inline bool* FindPreference(HostPreferences& preferences, std::string_view name) {
  for (const Preference& p : PreferenceTable)
    if (name == p.name) return &(preferences.*p.flag);
  return nullptr;
}
