#include "screen/number.h"
#include "screen/graph/graph.h"
#include "screen/graph/text.h"
#include "shell/messages.h"

std::string FormatNumber(int32_t value) {
  const std::string digits = std::to_string(value < 0 ? -static_cast<int64_t>(value) : static_cast<int64_t>(value));
  std::string text = value < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); i++) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += GroupSeparator();
    text += digits[i];
  }
  if (text.size() > 11) text.resize(11);
  return std::string(11 - text.size(), ' ') + text;
}

void ShowNumber(int x, int y, int32_t value) { OutTextXY(x, y, FormatNumber(value)); }
