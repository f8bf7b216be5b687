// Shots of the replay host.
#pragma once
#include <string>

// Writes the last presented frame as an 8-bit indexed PNG to the file name
// of the current folder: a new file, or one that replaces a regular file of
// ours there of that name, never through a link. Returns "" or the reason
// of the failure.
std::string WriteShot(const std::string& name);
