// Runs korvale-replay on a script in a fresh folder and reads back what it
// left: the trace, the exit status, the shots and the files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ReplayRun {
  int status = -1;     // the exit status of korvale-replay
  std::string trace;   // standard output: tone, delay, silence, console, exit lines
  std::string errors;  // standard error
  // The trace's lines that start with prefix, in order.
  std::vector<std::string> Lines(const std::string& prefix = "") const;
};

// A new empty folder for one test (under the test's temporary directory).
// With helpFiles, the built KORVALE.CPT and KORVALEI.CPT are copied into it.
std::string FreshDir(const std::string& name, bool helpFiles = false);

// Runs the script (the text of a replay script) with dir as current folder;
// launcher, when given, is a command line that korvale-replay runs under,
// options are its own before the script's name.
ReplayRun RunReplay(const std::string& dir, const std::string& script, const std::string& launcher = "",
                    const std::string& options = "");

struct Shot {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // palette registers
  uint32_t colours[16] = {};    // 0xRRGGBB of each register
  int At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // True when every pixel of the rectangle (edges included) holds register.
  bool Filled(int x1, int y1, int x2, int y2, int reg) const;
  // How many pixels of the rectangle hold register.
  int Count(int x1, int y1, int x2, int y2, int reg) const;
};
Shot ReadShot(const std::string& path);

// The smallest board at 640 x 480 or 640 x 350.
// The message strip spans y Y(451)..Y(477).
struct BoardGeometry { int left, top, right, bottom, cellHeight, stripTop, stripBottom; };
constexpr BoardGeometry SmallBoardVga = {20, 39, 204, 281, 39, 450, 476};
constexpr BoardGeometry SmallBoardEga = {20, 28, 204, 204, 28, 328, 347};

// The register inside the top triangle of cell (column, row): 0 when empty.
int CellTop(const Shot& s, int column, int row, const BoardGeometry& g = SmallBoardVga);
// The cells of the smallest board (at 640 x 480) that hold a tile, as "c,r"
// in reading order.
std::string Occupied(const Shot& s);

// A cleared KORVALE.REC: 108 entries of a twelve-blank name and zeros.
std::vector<uint8_t> ClearedTable();

std::vector<uint8_t> ReadBytes(const std::string& path);
std::string Text(const std::string& path);  // a file's bytes as a string
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool FileExists(const std::string& path);
