// Splitting text into lines, words and numbers; bytes shown escaped.
#include "host/machine/text.h"
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::vector<int> NumbersOf(std::string_view text) {
  std::vector<int> numbers;
  for (size_t i = 0; i < text.size(); i++) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) continue;
    int64_t v = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); i++)
      v = std::min<int64_t>(v * 10 + (text[i] - '0'), INT32_MAX);
    numbers.push_back(static_cast<int>(v));
  }
  return numbers;
}

std::vector<std::string> WordsOf(std::string_view line) {
  std::vector<std::string> words;
  for (size_t i = 0; i < line.size();) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) i++;
    const size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) i++;
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

std::string Escaped(std::string_view bytes) {
  std::string shown;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == '\\') {
      shown += "\\\\";
    } else if (b >= 0x20 && b < 0x7F) {
      shown += c;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", b);
      shown += hex;
    }
  }
  return shown;
}
