// Shots: 8-bit indexed PNGs whose pixel values are the palette registers and
// whose palette holds the registers' colours.
#include "host/replay/replay.h"
#include <cstdio>
#include <png.h>

bool WriteShot(const std::string& path) {
  if (!LastFrame.pixels) return false;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(LastFrame.width), static_cast<png_uint_32>(LastFrame.height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; i++) {
    palette[i].red = static_cast<png_byte>(LastFrame.colours[i] >> 16);
    palette[i].green = static_cast<png_byte>(LastFrame.colours[i] >> 8);
    palette[i].blue = static_cast<png_byte>(LastFrame.colours[i]);
  }
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  for (int y = 0; y < LastFrame.height; y++)
    png_write_row(png, &LastFrame.pixels[static_cast<size_t>(y) * LastFrame.width]);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}
