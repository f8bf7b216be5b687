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
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

constexpr int MaxLines = 152;
constexpr int MaxColumns = 47;

// Unicode code points of the code page 437 symbols 01h..1Fh (index 0 unused).
constexpr char32_t Low[32] = {
    0,      0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// Unicode code points of the code page 437 codes 80h..FFh.
constexpr char32_t High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// The code page 437 code of a printable character, or -1 if it has none.
int Cp437Code(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return static_cast<int>(cp);
  if (cp == 0x2302) return 0x7F;
  for (int i = 1; i < 32; i++)
    if (Low[i] == cp) return i;
  for (int i = 0; i < 128; i++)
    if (High[i] == cp) return 0x80 + i;
  return -1;
}

// Decodes the UTF-8 sequence at text[pos] into cp and moves pos past it.
// Returns false for a malformed sequence; pos then moves one byte on.
bool NextCodePoint(const std::string& text, size_t& pos, char32_t& cp) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  uint8_t lead = byte(pos);
  int extra = lead < 0x80 ? 0 : lead >= 0xC2 && lead < 0xE0 ? 1 : lead >= 0xE0 && lead < 0xF0 ? 2
            : lead >= 0xF0 && lead < 0xF5 ? 3 : -1;
  if (extra < 0 || pos + extra >= text.size()) {
    pos++;
    return false;
  }
  cp = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int i = 1; i <= extra; i++) {
    if ((byte(pos + i) & 0xC0) != 0x80) {
      pos++;
      return false;
    }
    cp = cp << 6 | (byte(pos + i) & 0x3F);
  }
  static constexpr char32_t Smallest[4] = {0, 0x80, 0x800, 0x10000};
  if (cp < Smallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) {
    pos++;
    return false;
  }
  pos += extra + 1;
  return true;
}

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
