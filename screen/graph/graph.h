// A BGI-style 16-colour graphics library on an indexed framebuffer: one byte
// per pixel holding a palette register 0..15. Pixels count from (0, 0) at the
// top left. Drawing state (colour, fill, font, justification, current
// position) is program-wide, as the game expects.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Result codes of GraphResult.
enum GraphCode : int {
  grOk = 0,
  grNoInitGraph = -1,
  grNotDetected = -2,
  grFileNotFound = -3,
  grInvalidDriver = -4,
  grError = -11,
  grInvalidFont = -13,
  grInvalidFontNum = -14,
};

// Detected drivers.
enum { EgaDriver = 3, VgaDriver = 9 };

// The built-in driver and font that the program registers from memory.
struct BgiDriver { char signature[8]; };
struct BgiFont { char signature[8]; };
extern const BgiDriver EgaVgaDriver;
extern const BgiFont GothicFontData;

int RegisterBGIdriver(const void* driver);
int RegisterBGIfont(const void* font);
void InitGraph(int& driver, int& mode, const std::string& path);
int GraphResult();
std::string GraphErrorMsg(int code);
void CloseGraph();
bool GraphicsOpen();

int GetMaxX();
int GetMaxY();

// Palette: a count (at most 16) and that many EGA colour values.
struct PaletteType { uint8_t size; int8_t colors[16]; };
void SetAllPalette(const PaletteType& palette);

void SetColor(int color);
void SetFillStyle(int pattern, int color);
void SetLineStyle(int style, unsigned pattern, int thickness);

void ClearViewPort();
void Bar(int x1, int y1, int x2, int y2);
void Bar3D(int x1, int y1, int x2, int y2, int depth, bool top);
void Rectangle(int x1, int y1, int x2, int y2);
void Line(int x1, int y1, int x2, int y2);
struct PointType { int x, y; };
void FillPoly(int count, const PointType* points);
void PutPixel(int x, int y, int color);
int GetPixel(int x, int y);

// Images: GetImage fills the buffer with the rectangle (a small header, then
// one byte per pixel); PutImage with mode 0 copies it back.
unsigned ImageSize(int x1, int y1, int x2, int y2);
void GetImage(int x1, int y1, int x2, int y2, std::vector<uint8_t>& buffer);
void PutImage(int x, int y, const std::vector<uint8_t>& buffer, int mode);

// For the hosts' benefit: the 0xRRGGBB colour of an EGA colour value (0..63),
// and handing the frame to the host when it changed since the last time.
uint32_t EgaColourRgb(int egaValue);
void PresentIfChanged();
