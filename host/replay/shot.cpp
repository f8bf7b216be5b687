// Shots: 8-bit indexed PNGs whose pixel values are the palette registers and
// whose palette holds the registers' colours.
#include "host/replay/shot.h"
#include "host/replay/replay.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file to write the shot to, or nullptr with the reason in error. The
// file is opened without following a link and without waiting on a FIFO;
// what it already holds goes only once it is known to be a regular file of
// ours with no other name.
FILE* OpenShot(const std::string& name, std::string& error) {
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = errno == ELOOP ? "it is a link" : std::strerror(errno);
    return nullptr;
  }
  struct stat status {};
  if (fstat(fd, &status) != 0) error = std::strerror(errno);
  else if (!S_ISREG(status.st_mode)) error = "it is no regular file";
  else if (status.st_nlink != 1 || status.st_uid != geteuid()) error = "it is a file of other names or owners";
  else if (fcntl(fd, F_SETFL, 0) != 0 || ftruncate(fd, 0) != 0) error = std::strerror(errno);
  FILE* file = error.empty() ? fdopen(fd, "wb") : nullptr;
  if (!file) {
    if (error.empty()) error = std::strerror(errno);
    close(fd);
  }
  return file;
}

}  // namespace

std::string WriteShot(const std::string& name) {
  std::string error;
  FILE* file = OpenShot(name, error);
  if (!file) return error;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return "the PNG cannot be written";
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
  return std::fclose(file) == 0 ? "" : std::strerror(errno);
}
