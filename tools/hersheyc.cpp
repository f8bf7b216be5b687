// hersheyc INPUT.jhf OUTPUT.cpp
//
// Converts a Hershey font in JHF form into the C++ tables declared in
// screen/graph/strokedata.h. A JHF glyph is a 5-column id, a 3-column vertex
// count and then that many pairs of characters, each an offset from 'R'; the
// first pair is the left and right bearing, " R" lifts the pen. Long glyphs
// may be wrapped onto continuation lines, so a glyph is read until its count
// of pairs is complete. The glyphs are taken to be in ASCII order from 0x20
// (the ids are placeholders in the Debian files); 0x20..0x7E are written.
//
// The coordinates are kept unscaled: one font unit is one pixel at scale 1.
// With gothiceng.jhf the capitals are 21 units tall and "KORVALE" advances
// 163 units, which at the title's scale of 13/8 x 17/16 fits its bars.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kFirstChar = 0x20;
constexpr int kLastChar = 0x7E;
constexpr int kPenUp = -128;

struct Glyph {
  int left = 0, right = 0;
  std::vector<int> points;  // x, y, x, y, ...; x == kPenUp marks a pen-up
};

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "hersheyc: %s\n", message.c_str());
  std::exit(1);
}

std::vector<std::string> ReadLines(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(std::string("cannot open ") + path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Parses the glyph starting at lines[*at], advancing *at past its lines.
Glyph ParseGlyph(const std::vector<std::string>& lines, size_t* at) {
  const size_t lineNo = *at + 1;
  const std::string where = "line " + std::to_string(lineNo) + ": ";
  const std::string& head = lines[(*at)++];
  if (head.size() < 10) Fail(where + "glyph header too short");
  // The id is digits and spaces; the count is right-aligned digits.
  for (size_t i = 0; i < 5; ++i)
    if (head[i] != ' ' && (head[i] < '0' || head[i] > '9')) Fail(where + "bad glyph id");
  int count = 0;
  for (size_t i = 5; i < 8; ++i) {
    if (head[i] >= '0' && head[i] <= '9')
      count = count * 10 + (head[i] - '0');
    else if (head[i] != ' ' || count > 0)
      Fail(where + "bad vertex count");
  }
  if (count < 1) Fail(where + "vertex count must be at least 1");

  std::string data = head.substr(8);
  const size_t need = 2 * static_cast<size_t>(count);
  while (data.size() < need && *at < lines.size()) data += lines[(*at)++];
  if (data.size() != need)
    Fail(where + "glyph has " + std::to_string(data.size()) + " coordinate characters, expected " +
         std::to_string(need));

  Glyph g;
  for (size_t i = 0; i < need; i += 2) {
    const char cx = data[i], cy = data[i + 1];
    if (cx == ' ' && cy == 'R') {
      if (i == 0) Fail(where + "pen-up in place of the bearings");
      // Leading, doubled and trailing pen-ups carry nothing.
      if (!g.points.empty() && g.points[g.points.size() - 2] != kPenUp) {
        g.points.push_back(kPenUp);
        g.points.push_back(kPenUp);
      }
      continue;
    }
    if (cx <= ' ' || cx > '~' || cy <= ' ' || cy > '~')
      Fail(where + "bad coordinate character");
    const int x = cx - 'R', y = cy - 'R';
    if (i == 0) {
      g.left = x;
      g.right = y;
      if (g.right < g.left) Fail(where + "right bearing left of the left bearing");
    } else {
      g.points.push_back(x);
      g.points.push_back(y);
    }
  }
  if (!g.points.empty() && g.points[g.points.size() - 2] == kPenUp) g.points.resize(g.points.size() - 2);
  return g;
}

struct Span {
  int top = 1000, bottom = -1000;
};

// Span of y over the glyphs of the characters first..last.
Span YSpan(const std::vector<Glyph>& glyphs, char first, char last) {
  Span span;
  for (char c = first; c <= last; ++c) {
    const std::vector<int>& p = glyphs[c - kFirstChar].points;
    for (size_t i = 0; i < p.size(); i += 2) {
      if (p[i] == kPenUp) continue;
      if (p[i + 1] < span.top) span.top = p[i + 1];
      if (p[i + 1] > span.bottom) span.bottom = p[i + 1];
    }
  }
  if (span.top > span.bottom) Fail(std::string("no strokes in ") + first + ".." + last);
  return span;
}

// "0x41 'A'", naming a character in a comment.
std::string Describe(int code) {
  const char hex[] = "0123456789abcdef";
  return std::string("0x") + hex[code >> 4] + hex[code & 15] + " '" + static_cast<char>(code) + "'";
}

std::string Emit(const std::vector<Glyph>& glyphs, const char* input) {
  // The box runs from a third of the capitals' height above their tops down
  // to the baseline that E stands on, the room above the capitals that
  // stroked fonts keep: text centred on a point has the top third of its
  // capitals above it. Descenders reach below the box.
  const int capitals = YSpan(glyphs, 'A', 'Z').top;
  const int bottom = YSpan(glyphs, 'E', 'E').bottom;
  const int top = capitals - (bottom - capitals) / 3;

  const std::string path = input;
  std::ostringstream out;
  out << "// Generated by hersheyc from " << path.substr(path.find_last_of('/') + 1) << ". Do not edit.\n"
      << "// Hershey font data: see NOTICE.\n"
      << "#include \"screen/graph/strokedata.h\"\n\n"
      << "const int kStrokeTop = " << top << ";\n"
      << "const int kStrokeBottom = " << bottom << ";\n\n"
      << "const int8_t StrokePoints[][2] = {\n";
  std::ostringstream index;
  size_t first = 0;
  for (size_t n = 0; n < glyphs.size(); ++n) {
    const Glyph& g = glyphs[n];
    const size_t count = g.points.size() / 2;
    if (first + count > 65535) Fail("too many points for the index table");
    const int code = kFirstChar + static_cast<int>(n);
    out << "  // " << Describe(code) << "\n";
    std::string line = " ";
    for (size_t i = 0; i < g.points.size(); i += 2) {
      const std::string item =
          g.points[i] == kPenUp
              ? " {kStrokePenUp, 0},"
              : " {" + std::to_string(g.points[i]) + ", " + std::to_string(g.points[i + 1]) + "},";
      if (line.size() + item.size() > 100) {
        out << line << "\n";
        line = " ";
      }
      line += item;
    }
    if (line.size() > 1) out << line << "\n";
    index << "  {" << first << ", " << count << ", " << g.left << ", " << g.right << "},  // "
          << Describe(code) << "\n";
    first += count;
  }
  out << "};\n\nconst StrokeGlyph StrokeGlyphs[] = {\n" << index.str() << "};\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) Fail("usage: hersheyc INPUT.jhf OUTPUT.cpp");
  const std::vector<std::string> lines = ReadLines(argv[1]);

  std::vector<Glyph> glyphs;
  size_t at = 0;
  while (at < lines.size() && glyphs.size() < kLastChar - kFirstChar + 1) {
    if (lines[at].empty()) {
      ++at;
      continue;
    }
    glyphs.push_back(ParseGlyph(lines, &at));
  }
  if (glyphs.size() != kLastChar - kFirstChar + 1)
    Fail("found " + std::to_string(glyphs.size()) + " glyphs, expected " +
         std::to_string(kLastChar - kFirstChar + 1) + " (0x20..0x7e)");
  if (!glyphs[0].points.empty()) Fail("first glyph is not a space: glyphs not in ASCII order from 0x20");

  const std::string text = Emit(glyphs, argv[1]);
  std::ofstream out(argv[2], std::ios::binary);
  if (!out) Fail(std::string("cannot create ") + argv[2]);
  out << text;
  out.close();
  if (!out) Fail(std::string("cannot write ") + argv[2]);
  return 0;
}
