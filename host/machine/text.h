// Text helpers of the replay language and the hosts' files. Plain splitting
// keeps the stream and scan libraries, and their size, out of the web build.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// The lines of a text (split at '\n'; a last line needs none), the words of
// a line (split at white space) and the runs of decimal digits in a text as
// numbers (at most INT32_MAX each).
std::vector<std::string> LinesOf(const std::string& text);
std::vector<std::string> WordsOf(std::string_view line);
std::vector<int> NumbersOf(std::string_view text);

// Bytes shown as text that a terminal cannot take for commands: printable
// ASCII as it is, a backslash doubled, every other byte as \xNN.
std::string Escaped(std::string_view bytes);
