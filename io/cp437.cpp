// Code page 437 <-> UTF-8.
#include "io/cp437.h"
#include <cstdint>

namespace {

// Unicode code points of the codes 01h..1Fh (symbols) and 80h..FFh.
constexpr char16_t Low[32] = {
    0, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
constexpr char16_t High[128] = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5,
    0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xA2, 0xA3, 0xA5, 0x20A7, 0x192,
    0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA, 0xBF, 0x2310, 0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x3B1, 0xDF, 0x393, 0x3C0, 0x3A3, 0x3C3, 0xB5, 0x3C4, 0x3A6, 0x398, 0x3A9, 0x3B4, 0x221E, 0x3C6,
    0x3B5, 0x2229, 0x2261, 0xB1, 0x2265, 0x2264, 0x2320, 0x2321, 0xF7, 0x2248, 0xB0, 0x2219, 0xB7,
    0x221A, 0x207F, 0xB2, 0x25A0, 0xA0};

char32_t CodePoint(uint8_t c) {
  if (c >= 0x80) return High[c - 0x80];
  if (c > 0 && c < 0x20) return Low[c];
  return c == 0x7F ? 0x2302 : c;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

int Cp437Code(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return static_cast<int>(cp);
  if (cp == 0x2302) return 0x7F;
  for (int i = 1; i < 32; i++)
    if (Low[i] == cp) return i;
  for (int i = 0; i < 128; i++)
    if (High[i] == cp) return 0x80 + i;
  return -1;
}

bool NextCodePoint(const std::string& text, size_t& pos, char32_t& cp) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(pos);
  const int extra = lead < 0x80                   ? 0
                    : lead >= 0xC2 && lead < 0xE0 ? 1
                    : lead >= 0xE0 && lead < 0xF0 ? 2
                    : lead >= 0xF0 && lead < 0xF5 ? 3
                                                  : -1;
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
  pos += static_cast<size_t>(extra) + 1;
  return true;
}

std::string Cp437FromUtf8(const std::string& utf8) {
  std::string out;
  for (size_t pos = 0; pos < utf8.size();) {
    char32_t cp = 0;
    const int code = NextCodePoint(utf8, pos, cp) ? Cp437Code(cp) : -1;
    out += code < 0 ? '?' : static_cast<char>(code);
  }
  return out;
}

std::string Cp437Typed(const std::string& utf8) {
  std::string out;
  for (size_t pos = 0; pos < utf8.size();) {
    char32_t cp = 0;
    const int code = NextCodePoint(utf8, pos, cp) ? Cp437Code(cp) : -1;
    if (code >= 0x20) out += static_cast<char>(code);
  }
  return out;
}

std::string Utf8FromCp437(const std::string& cp437) {
  std::string out;
  for (char c : cp437) AppendUtf8(out, CodePoint(static_cast<uint8_t>(c)));
  return out;
}
