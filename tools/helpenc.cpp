// helpenc INPUT.txt OUTPUT.CPT
//
// Encodes a help text for the help viewer. The input is UTF-8 text with LF line
// endings, one line per screen line: at most 152 lines (8 pages of 19) of at
// most 47 characters, every character one that code page 437 has. The output
// holds each character as its code page 437 code plus its column number
// (column 1 first), modulo 256, each line ended with CR LF, and always 152
// lines: missing lines at the end are written empty.
//
// The reader ends a line at a stored 0Dh and the text at a stored 1Ah, and 0Ah
// is a line end too, so a character whose stored byte would be one of them is
// an error: the text has to be changed at that place.
//
// Errors are reported as "helpenc: INPUT:LINE: message" on standard error; the
// output is written only when there is none, and the exit code is then 0.
#include "io/cp437.h"
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

constexpr int MaxLines = 152;
constexpr int MaxColumns = 47;

std::string CodePointName(char32_t cp) {
  std::ostringstream s;
  s << "U+" << std::uppercase << std::hex;
  s.width(4);
  s.fill('0');
  s << static_cast<uint32_t>(cp);
  return s.str();
}

// What a stored byte would do to the reader, or nullptr if it is harmless.
const char* ReaderEffect(int stored) {
  switch (stored) {
    case 0x0A: return "0Ah, a line end";
    case 0x0D: return "0Dh, which ends the line";
    case 0x1A: return "1Ah, which ends the text";
    default: return nullptr;
  }
}

std::string InputName;  // for the messages
int ErrorCount = 0;

void Report(int line, const std::string& message) {
  std::cerr << "helpenc: " << InputName << ':' << line << ": " << message << '\n';
  ErrorCount++;
}

// Appends one encoded line, without its line end, to out.
void EncodeLine(int line, const std::string& text, std::string& out) {
  int column = 0;
  for (size_t pos = 0; pos < text.size();) {
    size_t start = pos;
    char32_t cp = 0;
    if (!NextCodePoint(text, pos, cp)) {
      Report(line, "invalid UTF-8 at byte " + std::to_string(start + 1));
      continue;
    }
    column++;
    std::string where = "column " + std::to_string(column) + ": ";
    std::string shown = "'" + text.substr(start, pos - start) + "'";
    int code = Cp437Code(cp);
    if (cp == '\r') {
      Report(line, where + "carriage return; use LF line endings");
    } else if (cp == '\t') {
      Report(line, where + "tab; use spaces");
    } else if (cp < 0x20 || cp == 0x7F) {
      Report(line, where + "control character " + CodePointName(cp));
    } else if (code < 0) {
      Report(line, where + shown + " (" + CodePointName(cp) + ") is not in code page 437");
    } else if (const char* effect = ReaderEffect((code + column) % 256)) {
      Report(line, where + shown + " would be stored as " + effect +
                       " for the reader; change the text here");
    } else {
      out += static_cast<char>((code + column) % 256);
    }
  }
  if (column > MaxColumns)
    Report(line, std::to_string(column) + " characters, at most " + std::to_string(MaxColumns) +
                     " fit on a line");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: helpenc INPUT.txt OUTPUT.CPT\n";
    return 1;
  }
  InputName = argv[1];
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "helpenc: " << argv[1] << ": cannot open\n";
    return 1;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    std::cerr << "helpenc: " << argv[1] << ": read error\n";
    return 1;
  }

  std::string out;
  int line = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    line++;
    if (line > MaxLines) {
      Report(line, "more than " + std::to_string(MaxLines) + " lines");
      break;
    }
    EncodeLine(line, text.substr(start, end - start), out);
    out += "\r\n";
    start = end + 1;
  }
  for (; line < MaxLines; line++) out += "\r\n";
  if (ErrorCount > 0) return 1;

  std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  file.close();
  if (!file) {
    std::cerr << "helpenc: " << argv[2] << ": cannot write\n";
    return 1;
  }
  return 0;
}
