// Graphics start-up, palette, state and the primitive shapes of the library.
#include "screen/graph/graph.h"
#include "screen/graph/graphstate.h"
#include "host/host.h"
#include <algorithm>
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

void Plot(int x, int y, int color) {
  if (Inside(x, y)) {
    Graph.pixels[static_cast<size_t>(y) * Graph.width + x] = static_cast<uint8_t>(color & 15);
    Graph.dirty = true;
  }
}

void HorizontalSpan(int x1, int x2, int y, int color) {
  if (y < 0 || y >= Graph.height) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, Graph.width - 1);
  if (x1 > x2) return;
  std::memset(&Graph.pixels[static_cast<size_t>(y) * Graph.width + x1], color & 15,
              static_cast<size_t>(x2 - x1 + 1));
  Graph.dirty = true;
}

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
  std::fill(Graph.pixels.begin(), Graph.pixels.end(), 0);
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
  for (int y = y1; y <= y2; y++) HorizontalSpan(x1, x2, y, Graph.fillColor);
}

void Bar3D(int x1, int y1, int x2, int y2, int, bool) {
  Bar(x1, y1, x2, y2);
  Rectangle(x1, y1, x2, y2);
}

void Line(int x1, int y1, int x2, int y2) {
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Plot(x1, y1, Graph.color);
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

void FillPoly(int count, const PointType* points) {
  if (count < 2) return;
  int top = points[0].y, bottom = points[0].y;
  for (int i = 1; i < count; i++) {
    top = std::min(top, points[i].y);
    bottom = std::max(bottom, points[i].y);
  }
  // Scan lines through pixel centres: fill between the crossings of the edges.
  std::vector<double> xs;
  for (int y = top; y <= bottom; y++) {
    double yc = y + 0.5;
    xs.clear();
    for (int i = 0; i < count; i++) {
      PointType a = points[i], b = points[(i + 1) % count];
      if (a.y == b.y) continue;
      if ((yc >= a.y && yc < b.y) || (yc >= b.y && yc < a.y))
        xs.push_back(a.x + (yc - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      int from = static_cast<int>(xs[i] + 0.5), to = static_cast<int>(xs[i + 1] - 0.5);
      HorizontalSpan(from, to, y, Graph.fillColor);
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
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) buffer[4 + static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(GetPixel(x1 + x, y1 + y));
}

void PutImage(int x, int y, const std::vector<uint8_t>& buffer, int) {
  if (buffer.size() < 4) return;
  int w = buffer[0] | buffer[1] << 8, h = buffer[2] | buffer[3] << 8;
  if (buffer.size() < 4 + static_cast<size_t>(w) * h) return;
  for (int r = 0; r < h; r++)
    for (int c = 0; c < w; c++) Plot(x + c, y + r, buffer[4 + static_cast<size_t>(r) * w + c]);
}
