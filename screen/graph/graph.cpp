// Graphics start-up, palette, state and the primitive shapes of the library.
#include "screen/graph/graph.h"
#include "host/host.h"
#include "screen/graph/graphstate.h"
#include "screen/graph/text.h"
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

GraphState Graph;

const BgiDriver EgaVgaDriver = {{'E', 'G', 'A', 'V', 'G', 'A', 0, 0}};
const BgiFont GothicFontData = {{'G', 'O', 'T', 'H', 0, 0, 0, 0}};

namespace {

// The EGA's power-up register colours; registers the program never sets keep these.
constexpr int8_t DefaultEgaPalette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

void SetResult(int code) { Graph.result = code; }

bool Inside(int x, int y) { return x >= 0 && y >= 0 && x < Graph.width && y < Graph.height; }

}  // namespace

int RegisterBGIdriver(const void* driver) {
  if (driver != &EgaVgaDriver) {
    SetResult(grInvalidDriver);
    return grInvalidDriver;
  }
  Graph.driverRegistered = true;
  return 0;
}

int RegisterBGIfont(const void* font) {
  if (font != &GothicFontData) {
    SetResult(grInvalidFont);
    return grInvalidFont;
  }
  Graph.fontRegistered = true;
  return GothicFont;
}

void InitGraph(int& driver, int& mode, const std::string&) {
  if (!Graph.driverRegistered) {
    SetResult(grFileNotFound);
    return;
  }
  HostDisplay display = HostDetectDisplay();
  if (display == HostDisplay::None) {
    driver = -2;
    SetResult(grNotDetected);
    return;
  }
  bool vga = display == HostDisplay::Vga;
  driver = vga ? VgaDriver : EgaDriver;
  mode = vga ? 2 : 1;
  // The mode's defaults; the registrations stand.
  GraphState fresh;
  fresh.driverRegistered = Graph.driverRegistered;
  fresh.fontRegistered = Graph.fontRegistered;
  Graph = std::move(fresh);
  Graph.width = 640;
  Graph.height = vga ? 480 : 350;
  Graph.pixels.assign(static_cast<size_t>(Graph.width) * Graph.height, 0);
  std::copy(std::begin(DefaultEgaPalette), std::end(DefaultEgaPalette), Graph.registers);
  Graph.open = true;
  Graph.dirty = true;
  HostOpenScreen(Graph.width, Graph.height);
  SetResult(grOk);
}

int GraphResult() {
  int code = Graph.result;
  Graph.result = grOk;
  return code;
}

std::string GraphErrorMsg(int code) {
  switch (code) {
    case grOk: return "No error";
    case grNoInitGraph: return "Graphics not initialized (use InitGraph)";
    case grNotDetected: return "Graphics hardware not detected";
    case grFileNotFound: return "Device driver file not found";
    case grInvalidDriver: return "Invalid device driver file";
    case grInvalidFont: return "Invalid font file";
    case grInvalidFontNum: return "Invalid font number";
    default: return "Graphics error (" + std::to_string(code) + ")";
  }
}

void CloseGraph() {
  if (!Graph.open) return;
  Graph.open = false;
  HostCloseScreen();
}

bool GraphicsOpen() { return Graph.open; }
int GetMaxX() { return Graph.width - 1; }
int GetMaxY() { return Graph.height - 1; }

void SetAllPalette(const PaletteType& palette) {
  if (palette.size > 16) {
    SetResult(grError);
    return;
  }
  for (int i = 0; i < palette.size; i++)
    if (palette.colors[i] >= 0) Graph.registers[i] = static_cast<int8_t>(palette.colors[i] & 63);
  Graph.dirty = true;
}

uint32_t EgaColourRgb(int ega) {
  // Bits 0..2: blue, green, red at two thirds; bits 3..5: the same at one third.
  auto channel = [ega](int hi, int lo) {
    return static_cast<uint32_t>(((ega >> hi) & 1) * 0xAA + ((ega >> lo) & 1) * 0x55);
  };
  return channel(2, 5) << 16 | channel(1, 4) << 8 | channel(0, 3);
}

void PresentIfChanged() {
  if (!Graph.open || !Graph.dirty) return;
  uint32_t colours[16];
  for (int i = 0; i < 16; i++) colours[i] = EgaColourRgb(Graph.registers[i]);
  HostPresent(Graph.pixels.data(), Graph.width, Graph.height, colours);
  Graph.dirty = false;
}

void SetColor(int color) { Graph.color = color & 15; }
void SetFillStyle(int, int color) { Graph.fillColor = color & 15; }
void SetLineStyle(int, unsigned, int) {}  // lines are always solid and one pixel wide

void ClearViewPort() {
  std::memset(Graph.pixels.data(), 0, Graph.pixels.size());
  Graph.dirty = true;
  Graph.cpX = Graph.cpY = 0;
}

void PutPixel(int x, int y, int color) { Plot(x, y, color); }

int GetPixel(int x, int y) {
  return Inside(x, y) ? Graph.pixels[static_cast<size_t>(y) * Graph.width + x] : 0;
}

void Bar(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  x2 = std::min(x2, Graph.width - 1);
  if (x1 > x2) return;
  for (int y = std::max(y1, 0); y <= std::min(y2, Graph.height - 1); y++) {
    std::memset(&Graph.pixels[static_cast<size_t>(y) * Graph.width + x1], Graph.fillColor, static_cast<size_t>(x2 - x1 + 1));
    Graph.dirty = true;
  }
}

void Bar3D(int x1, int y1, int x2, int y2, int, bool) {
  Bar(x1, y1, x2, y2);
  Rectangle(x1, y1, x2, y2);
}

void Line(int x1, int y1, int x2, int y2) {
  const int color = Graph.color;
  if (y1 == y2) {
    HorizontalSpan(std::min(x1, x2), std::max(x1, x2), y1, color);
    return;
  }
  if (x1 == x2) {
    VerticalSpan(x1, std::min(y1, y2), std::max(y1, y2), color);
    return;
  }
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  // With both ends on the screen every pixel between is too: no clipping.
  if (Inside(x1, y1) && Inside(x2, y2)) {
    uint8_t* at = &Graph.pixels[static_cast<size_t>(y1) * Graph.width + x1];
    const std::ptrdiff_t rowStep = sy * static_cast<ptrdiff_t>(Graph.width);
    Graph.dirty = true;
    for (;;) {
      *at = static_cast<uint8_t>(color);
      if (x1 == x2 && y1 == y2) return;
      int e2 = 2 * err;
      if (e2 >= dy) { err += dy; x1 += sx; at += sx; }
      if (e2 <= dx) { err += dx; y1 += sy; at += rowStep; }
    }
  }
  for (;;) {
    Plot(x1, y1, color);
    if (x1 == x2 && y1 == y2) break;
    int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x1 += sx; }
    if (e2 <= dx) { err += dx; y1 += sy; }
  }
}

void Rectangle(int x1, int y1, int x2, int y2) {
  Line(x1, y1, x2, y1);
  Line(x2, y1, x2, y2);
  Line(x2, y2, x1, y2);
  Line(x1, y2, x1, y1);
}

namespace {

// Where an edge crosses a scan line, x = q + r / den exactly (0 <= r < den)
// with x half a pixel left of the crossing: the last pixel whose centre lies
// left of it is q truncated towards zero (one more when q < 0 and r > 0),
// the first at or right of it q + 1.
struct Crossing { int64_t q, r, den; };

bool operator<(const Crossing& a, const Crossing& b) { return a.q != b.q ? a.q < b.q : a.r * b.den < b.r * a.den; }

int SpanFrom(const Crossing& c) { return static_cast<int>(c.q + 1); }  // from < 0 is clipped
int SpanTo(const Crossing& c) { return static_cast<int>(c.q + (c.q < 0 && c.r > 0)); }

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && a < 0); }  // b > 0

// A polygon's edge that is not horizontal, from its upper end p to its lower
// end q: it crosses the scan lines y = row + 0.5 from row top to end - 1, at
// the x of the line through p and q; from row to row its crossing moves
// right by 2 (q.x - p.x) / den, den = 2 (q.y - p.y): by stepQ + stepR / den.
struct Edge {
  int top, end;
  Crossing at;  // the crossing of the next row to scan, from row top on
  int64_t stepQ, stepR;
};

Edge EdgeOf(PointType p, PointType q) {
  if (p.y > q.y) std::swap(p, q);
  const int top = std::max(p.y, 0);  // rows above the screen are not scanned
  const int64_t den = 2 * static_cast<int64_t>(q.y - p.y), dx = q.x - p.x;
  const int64_t num = den * p.x + (2 * static_cast<int64_t>(top - p.y) + 1) * dx - den / 2;
  const int64_t atQ = FloorDiv(num, den), stepQ = FloorDiv(2 * dx, den);
  return {top, q.y, {atQ, num - atQ * den, den}, stepQ, 2 * dx - stepQ * den};
}

// To the next row (without branches: the carry comes and goes irregularly).
void Advance(Edge& e) {
  e.at.r += e.stepR;
  const bool carry = e.at.r >= e.at.den;
  e.at.r -= carry ? e.at.den : 0;
  e.at.q += e.stepQ + carry;
}

}  // namespace

void FillPoly(int count, const PointType* points) {
  if (count < 2) return;
  // The game's triangles fit the fixed lists; a larger shape takes its own.
  Edge fixedEdges[8];
  int fixedOrder[8];
  std::vector<Edge> moreEdges;
  std::vector<int> moreOrder;
  Edge* edges = fixedEdges;
  int* order = fixedOrder;
  if (count > 8) {
    moreEdges.resize(static_cast<size_t>(count));
    moreOrder.resize(static_cast<size_t>(count));
    edges = moreEdges.data();
    order = moreOrder.data();
  }
  // Points far off the screen are brought within 2^24 of it, which keeps the
  // exact arithmetic in 64 bits.
  auto near = [](PointType p) {
    constexpr int far = 1 << 24;
    return PointType{std::clamp(p.x, -far, far), std::clamp(p.y, -far, far)};
  };
  int edgeCount = 0, top = near(points[0]).y, bottom = top;
  for (int i = 0; i < count; i++) {
    const PointType a = near(points[i]), b = near(points[i + 1 < count ? i + 1 : 0]);
    top = std::min(top, a.y);
    bottom = std::max(bottom, a.y);
    if (a.y != b.y) edges[edgeCount++] = EdgeOf(a, b);
  }
  // Scan lines through pixel centres, on the screen: fill between
  // neighbouring crossings, sorted left to right. Rows come in bands in
  // which the same edges cross (no edge starts or ends inside one).
  const int last = std::min(bottom, Graph.height - 1);
  for (int y = std::max(top, 0); y <= last;) {
    int n = 0, bandEnd = last + 1;
    for (int e = 0; e < edgeCount; e++) {
      if (edges[e].top > y) bandEnd = std::min(bandEnd, edges[e].top);
      if (edges[e].top > y || edges[e].end <= y) continue;
      bandEnd = std::min(bandEnd, edges[e].end);
      order[n++] = e;
    }
    if (n == 2) {
      // Two edges, as in every convex shape: their state stays in local
      // variables, out of reach of the pixel writes.
      Edge left = edges[order[0]], right = edges[order[1]];
      for (; y < bandEnd; y++) {
        if (right.at < left.at) std::swap(left, right);  // a shape that crosses itself
        HorizontalSpan(SpanFrom(left.at), SpanTo(right.at), y, Graph.fillColor);
        Advance(left);
        Advance(right);
      }
      edges[order[0]] = left;
      edges[order[1]] = right;
      continue;
    }
    for (; y < bandEnd; y++) {
      for (int i = 1; i < n; i++)
        for (int at = i; at > 0 && edges[order[at]].at < edges[order[at - 1]].at; at--) std::swap(order[at], order[at - 1]);
      for (int i = 0; i + 1 < n; i += 2)
        HorizontalSpan(SpanFrom(edges[order[i]].at), SpanTo(edges[order[i + 1]].at), y, Graph.fillColor);
      for (int i = 0; i < n; i++) Advance(edges[order[i]]);
    }
  }
  for (int i = 0; i + 1 < count; i++) Line(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
}

unsigned ImageSize(int x1, int y1, int x2, int y2) {
  return 4u + static_cast<unsigned>((std::abs(x2 - x1) + 1) * (std::abs(y2 - y1) + 1));
}

void GetImage(int x1, int y1, int x2, int y2, std::vector<uint8_t>& buffer) {
  int w = x2 - x1 + 1, h = y2 - y1 + 1;
  buffer.assign(ImageSize(x1, y1, x2, y2), 0);
  buffer[0] = static_cast<uint8_t>(w & 255);
  buffer[1] = static_cast<uint8_t>(w >> 8);
  buffer[2] = static_cast<uint8_t>(h & 255);
  buffer[3] = static_cast<uint8_t>(h >> 8);
  // Pixels off the screen read as 0, as the buffer already holds.
  const int from = std::max(x1, 0), to = std::min(x2, Graph.width - 1);
  for (int y = std::max(y1, 0); y <= std::min(y2, Graph.height - 1) && from <= to; y++)
    std::memcpy(&buffer[4 + static_cast<size_t>(y - y1) * w + (from - x1)],
                &Graph.pixels[static_cast<size_t>(y) * Graph.width + from], static_cast<size_t>(to - from + 1));
}

void PutImage(int x, int y, const std::vector<uint8_t>& buffer, int) {
  if (buffer.size() < 4) return;
  int w = buffer[0] | buffer[1] << 8, h = buffer[2] | buffer[3] << 8;
  if (buffer.size() < 4 + static_cast<size_t>(w) * h) return;
  const int from = std::max(x, 0), to = std::min(x + w - 1, Graph.width - 1);
  for (int r = std::max(0, -y); r < h && y + r < Graph.height && from <= to; r++) {
    const uint8_t* in = &buffer[4 + static_cast<size_t>(r) * w + (from - x)];
    uint8_t* out = &Graph.pixels[static_cast<size_t>(y + r) * Graph.width + from];
    for (int c = 0; c <= to - from; c++) out[c] = in[c] & 15;
    Graph.dirty = true;
  }
}
