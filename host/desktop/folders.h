// Where the desktop game keeps its files and finds its help files.
#pragma once
#include <string>
#include <vector>

// $XDG_DATA_HOME/korvale, or ~/.local/share/korvale when that variable is
// unset, empty or not an absolute path.
std::string DefaultGameFolder();

// $XDG_CONFIG_HOME/korvale, or ~/.config/korvale likewise: where the
// player's preferences are kept.
std::string ConfigFolder();

// mkdir -p, each folder made with mode 0700; false, with the reason in error
// (naming the folder as what), when one cannot be made.
bool MakeFolders(const std::string& folder, const std::string& what, std::string& error);

// Makes folder the current folder. With create, the folder is made with its
// missing parents (mode 0700) first. False, with the reason in error, when it
// cannot be made, is no folder, or cannot be written.
bool EnterGameFolder(const std::string& folder, bool create, std::string& error);

// The read-only folders searched for help files after the game folder: the
// installed data folder beside the executable, the configured one, and the
// build tree's game folder when the executable runs from the build tree.
std::vector<std::string> HelpFolders();
