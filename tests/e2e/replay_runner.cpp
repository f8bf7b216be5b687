#include "replay_runner.h"
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <png.h>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

std::vector<std::string> ReplayRun::Lines(const std::string& prefix) const {
  std::vector<std::string> out;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

std::string FreshDir(const std::string& name, bool helpFiles) {
  fs::path dir = fs::temp_directory_path() / ("korvale-e2e-" + std::to_string(getpid())) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  if (helpFiles)
    for (const char* file : {"KORVALE.CPT", "KORVALEI.CPT"})
      fs::copy_file(fs::path(KORVALE_GAME_DIR) / file, dir / file);
  return dir.string();
}

ReplayRun RunReplay(const std::string& dir, const std::string& script, const std::string& launcher,
                    const std::string& options) {
  const std::string scriptPath = dir + "/script.txt";
  {
    std::ofstream out(scriptPath, std::ios::binary);
    out << script;
  }
  const std::string errPath = dir + "/stderr.txt";
  const std::string command =
      "cd '" + dir + "' && " + launcher + " '" KORVALE_REPLAY "' " + options + " script.txt 2>'" + errPath + "' </dev/null";
  ReplayRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.trace.append(buffer.data(), n);
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(errPath, std::ios::binary);
  std::stringstream text;
  text << err.rdbuf();
  run.errors = text.str();
  return run;
}

bool Shot::Filled(int x1, int y1, int x2, int y2, int reg) const {
  return Count(x1, y1, x2, y2, reg) == (x2 - x1 + 1) * (y2 - y1 + 1);
}

int Shot::Count(int x1, int y1, int x2, int y2, int reg) const {
  int count = 0;
  for (int y = y1; y <= y2; y++)
    for (int x = x1; x <= x2; x++) count += At(x, y) == reg;
  return count;
}

namespace {

// Reads an 8-bit indexed PNG from file; false when libpng fails.
bool DecodeShot(FILE* file, Shot& shot) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  shot.width = static_cast<int>(png_get_image_width(png, info));
  shot.height = static_cast<int>(png_get_image_height(png, info));
  EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(png_get_bit_depth(png, info), 8);
  png_colorp palette = nullptr;
  int entries = 0;
  png_get_PLTE(png, info, &palette, &entries);
  for (int i = 0; i < entries && i < 16; i++)
    shot.colours[i] = static_cast<uint32_t>(palette[i].red) << 16 | palette[i].green << 8 | palette[i].blue;
  shot.pixels.resize(static_cast<size_t>(shot.width) * shot.height);
  for (int y = 0; y < shot.height; y++) png_read_row(png, &shot.pixels[static_cast<size_t>(y) * shot.width], nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

Shot ReadShot(const std::string& path) {
  Shot shot;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    ADD_FAILURE() << "no shot " << path;
    return shot;
  }
  const bool ok = DecodeShot(file, shot);
  std::fclose(file);
  if (!ok) {
    ADD_FAILURE() << "unreadable shot " << path;
    return Shot();
  }
  return shot;
}

std::vector<uint8_t> ClearedTable() {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 108; i++) {
    bytes.push_back(12);
    bytes.insert(bytes.end(), 12, ' ');
    bytes.insert(bytes.end(), 20, 0);
  }
  return bytes;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Text(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) { return fs::exists(path); }

int CellTop(const Shot& s, int column, int row, const BoardGeometry& g) {
  return s.At(g.left + 1 + 26 * (column - 1) + 13, g.top + 1 + (g.cellHeight + 1) * (row - 1) + 3);
}

std::string Occupied(const Shot& s) {
  std::string cells;
  for (int r = 1; r <= 6; r++)
    for (int c = 1; c <= 7; c++)
      if (CellTop(s, c, r) != 0) cells += (cells.empty() ? "" : " ") + std::to_string(c) + "," + std::to_string(r);
  return cells;
}
