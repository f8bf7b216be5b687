// The help viewer: eight pages of nineteen lines from the language's help file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int HelpPages = 8;
constexpr int HelpPageLines = 19;
constexpr size_t HelpLineWidth = 47;  // characters used of a stored line

using HelpPagesText = std::string[HelpPages][HelpPageLines];

struct HelpState {
  HelpPagesText HelpText;
  bool HelpLoaded = false;    // a load was tried for the current language
  bool HelpAvailable = true;  // the last load found its file
  int HelpPage = 1;
};
extern HelpState Help;

void HelpViewer();
void LoadHelp();
void ShowHelpPage();

// Reads a help file's bytes as a text file: a stored 0Dh ends its line (a
// 0Ah after it is skipped), a stored 1Ah ends the text, only the first
// 47 characters of a line are kept, each less its column number (modulo 256),
// and lines missing at the end come out empty. The file comes a piece at a
// time: a HelpReader starts with every line empty, and each piece is taken
// by ReadHelpText, which says whether more of the file is wanted.
struct HelpReader {
  int page = 0, line = 0;    // the line being read
  bool afterReturn = false;  // the last byte ended a line: a 0Ah here is skipped
  bool done = false;         // every line read, or the text ended
};
void StartHelpText(HelpReader& reader, HelpPagesText& text);
bool ReadHelpText(HelpReader& reader, HelpPagesText& text, const uint8_t* bytes, size_t size);
// A whole file's bytes at once.
void DecodeHelpText(const std::vector<uint8_t>& bytes, HelpPagesText& text);
