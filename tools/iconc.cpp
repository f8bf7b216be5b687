// iconc SIZE OUTPUT.png     or     iconc SIZE OUTPUT.cpp
//
// Draws the game's icon, SIZE x SIZE pixels (1..256), and writes it as a
// 4-bit indexed PNG (the 16 registers and their colours), or as a C++ source
// of WindowIconSize and WindowIconPixels (0xRRGGBB, row by row) for the
// desktop window. The icon is one tile, its four triangles in the colours of
// a four-colour game (registers 4, 5, 6, 9) and outlined in register 12,
// drawn by the game's own graphics library in the default palette.
//
// The PNG is written by the small encoder below rather than with libpng, so
// that the tool builds alike for the desktop and under Emscripten (where
// libpng would have to be downloaded): uncompressed deflate blocks inside
// zlib, with the CRC-32 and Adler-32 that the format asks for. At half a
// byte a pixel, icons of at most 256 x 256 pixels stay small without
// compression.
#include "host/host.h"
#include "screen/graph/graph.h"
#include "screen/palette.h"
#include "screen/palettes.h"
#include "settings/settings.h"
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The frame that the graphics library presents, as any host receives it.
struct {
  std::vector<uint8_t> pixels;
  int width = 0;
  uint32_t colours[16] = {};
} Frame;

}  // namespace

// The graphics library's host here: a screen that nobody sees.
HostDisplay HostDetectDisplay() { return HostDisplay::Vga; }
void HostOpenScreen(int, int) {}
void HostCloseScreen() {}
void HostPresent(const uint8_t* pixels, int width, int height, const uint32_t colours[16]) {
  Frame.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height);
  Frame.width = width;
  std::copy(colours, colours + 16, Frame.colours);
}

namespace {

using Bytes = std::vector<uint8_t>;

void Put32(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

uint32_t Crc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFF;
  for (size_t i = 0; i < size; i++) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; bit++) crc = crc & 1 ? 0xEDB88320 ^ (crc >> 1) : crc >> 1;
  }
  return ~crc;
}

void Chunk(Bytes& png, const char* type, const Bytes& data) {
  Put32(png, static_cast<uint32_t>(data.size()));
  const size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  Put32(png, Crc32(png.data() + start, png.size() - start));
}

// A zlib stream of stored deflate blocks (at most 65,535 bytes each).
Bytes Stored(const Bytes& raw) {
  Bytes z = {0x78, 0x01};
  size_t at = 0;
  do {
    const size_t n = std::min<size_t>(raw.size() - at, 65535);
    z.push_back(at + n == raw.size() ? 1 : 0);  // last block?
    const uint16_t len = static_cast<uint16_t>(n), nlen = static_cast<uint16_t>(~len);
    z.insert(z.end(), {static_cast<uint8_t>(len), static_cast<uint8_t>(len >> 8), static_cast<uint8_t>(nlen),
                       static_cast<uint8_t>(nlen >> 8)});
    z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + n));
    at += n;
  } while (at < raw.size());
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  Put32(z, b << 16 | a);
  return z;
}

// The tile over the square 0..size-1, as the game draws a tile: four filled
// triangles from the centre, each along one side.
void DrawIconTile(int size) {
  int driver = 0, mode = 0;
  RegisterBGIdriver(&EgaVgaDriver);
  InitGraph(driver, mode, "");
  BuildPalette(SettingsState().PaletteNumber);
  SetAllPalette(ActivePalette);
  const int last = size - 1, centre = last / 2;
  const PointType corners[5] = {{0, 0}, {last, 0}, {last, last}, {0, last}, {0, 0}};
  const int sideColours[4] = {4, 5, 6, 9};  // top, right, bottom, left
  SetColor(12);
  for (int side = 0; side < 4; side++) {
    const PointType triangle[4] = {{centre, centre}, corners[side], corners[side + 1], {centre, centre}};
    SetFillStyle(1, sideColours[side]);
    FillPoly(4, triangle);
  }
}

Bytes IconPng(int size) {
  // Two pixels a byte, each its palette register, the left one high.
  Bytes raw;
  for (int y = 0; y < size; y++) {
    raw.push_back(0);  // filter: none
    const uint8_t* row = Frame.pixels.data() + static_cast<size_t>(y) * Frame.width;
    for (int x = 0; x < size; x += 2)
      raw.push_back(static_cast<uint8_t>(row[x] << 4 | (x + 1 < size ? row[x + 1] : 0)));
  }
  Bytes header, colours;
  Put32(header, static_cast<uint32_t>(size));
  Put32(header, static_cast<uint32_t>(size));
  header.insert(header.end(), {4, 3, 0, 0, 0});  // 4-bit indexed, deflate, no filter, no interlace
  for (uint32_t rgb : Frame.colours)
    colours.insert(colours.end(), {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)});
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Chunk(png, "IHDR", header);
  Chunk(png, "PLTE", colours);
  Chunk(png, "IDAT", Stored(raw));
  Chunk(png, "IEND", {});
  return png;
}

Bytes IconSource(int size) {
  std::string text = "// Drawn by tools/iconc: the window's icon.\n#include <cstdint>\n\nextern const int WindowIconSize = " +
                     std::to_string(size) + ";\nextern const uint32_t WindowIconPixels[] = {";
  char value[16];
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      const unsigned rgb = Frame.colours[Frame.pixels[static_cast<size_t>(y) * Frame.width + x]];
      std::snprintf(value, sizeof value, "%s0x%06X,", x % 8 ? " " : "\n    ", rgb);
      text += value;
    }
  text += "\n};\n";
  return Bytes(text.begin(), text.end());
}

}  // namespace

int main(int argc, char** argv) {
  const int size = argc == 3 ? std::atoi(argv[1]) : 0;
  const std::string name = argc == 3 ? argv[2] : "";
  const bool source = name.size() > 4 && name.compare(name.size() - 4, 4, ".cpp") == 0;
  if (size < 1 || size > 256) {
    std::fputs("usage: iconc SIZE OUTPUT.png|OUTPUT.cpp   (SIZE 1..256)\n", stderr);
    return 1;
  }
  DrawIconTile(size);
  PresentIfChanged();
  const Bytes bytes = source ? IconSource(size) : IconPng(size);
  FILE* out = std::fopen(argv[2], "wb");
  if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0) {
    std::fprintf(stderr, "iconc: %s: cannot write\n", argv[2]);
    return 1;
  }
}
