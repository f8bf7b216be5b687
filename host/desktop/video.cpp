// The desktop window: the screen scaled to fit with its 4:3 shape and even
// pixels, presented only when the game hands over a changed frame (and then
// only the rows that changed), and the mouse cursor made from the driver's
// two masks.
#include "host/desktop/video.h"
#include "host/desktop/audio.h"
#include "host/desktop/gamepad.h"
#include "host/desktop/options.h"
#include "host/desktop/play.h"
#include "host/desktop/scale.h"
#include "host/host.h"
#include "host/pad/pad.h"
#include "host/record/resume.h"
#include "host/record/watch.h"
#include "screen/graph/font8x8.h"
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const auto StartTime = std::chrono::steady_clock::now();

struct WindowState {
  SDL_Window* window = nullptr;
  int width = 640, height = 480;  // the screen, in its own pixels
  SDL_Rect target{};              // where the screen lies, in window pixels
  // The frame as presented last, and its colours as the window shows them.
  std::vector<uint8_t> frame;
  uint32_t colours[16] = {};
  uint32_t mapped[16] = {};
  // For each target column and row, the screen pixels its sample lies
  // between (see WindowResized); the columns with the colours shown; for
  // each screen row the first target row that shows it alone, or -1.
  std::vector<Tap> tapsX, tapsY;
  std::vector<int> firstAlone;
  ScaledColumns columns;
  // Where each screen row lies scaled in this present, if it has been:
  // in the target row it fills first, or in one of two spare rows.
  std::vector<const uint32_t*> scaled;
  std::vector<uint32_t> spare[2];
  int spareOf[2] = {-1, -1};
  // When the window's pixels are not 8 bits a colour: the picture is drawn
  // here, as RGB888, and copied into the window.
  SDL_Surface* staging = nullptr;
  // A notice shown over the picture (code page 437), numbered; it is up
  // until its timer (on SDL's timer thread) says its number is over.
  std::string notice;
  unsigned noticeNumber = 0;
  std::atomic<unsigned> noticeOver{0};
  SDL_TimerID noticeTimer = 0;
  bool presented = false;
  // While a game resumed catches up: the frame it presented last (the
  // game's framebuffer, unchanged until it draws again) and its colours.
  const uint8_t* held = nullptr;
  uint32_t heldColours[16] = {};
  bool repaint = true;   // the whole window, its borders too
  bool allRows = true;   // every row of the screen, its colours having changed
  uint16_t andMask[16] = {}, xorMask[16] = {};
  int hotX = 0, hotY = 0;
  bool shapeSet = false;
  SDL_Cursor* cursor = nullptr;
  int cursorScale = 0;
} W;

bool Chosen(const char* variable, const char* value) {
  const char* set = std::getenv(variable);
  return set && (value ? std::strcmp(set, value) == 0 : *set != 0);
}

void CloseWindow() {
  if (W.cursor) SDL_FreeCursor(W.cursor);
  SDL_FreeSurface(W.staging);
  if (W.window) SDL_DestroyWindow(W.window);
  W.cursor = nullptr;
  W.staging = nullptr;
  W.window = nullptr;
}

// The cursor at scale times its size. SDL's bits: data 1 + mask 1 black,
// data 0 + mask 1 white, both 0 transparent, data 1 + mask 0 inverted; so
// mask = NOT and, data = NOT (and XOR xor).
SDL_Cursor* MakeCursor(int scale) {
  const int size = 16 * scale, rowBytes = size / 8;
  std::vector<Uint8> data(static_cast<size_t>(rowBytes) * size), mask(data.size());
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      const uint16_t bit = static_cast<uint16_t>(0x8000 >> (x / scale));
      const bool andBit = W.andMask[y / scale] & bit, xorBit = W.xorMask[y / scale] & bit;
      const size_t at = static_cast<size_t>(y) * rowBytes + x / 8;
      const Uint8 pixel = static_cast<Uint8>(0x80 >> (x % 8));
      if (!andBit) mask[at] |= pixel;
      if (andBit == xorBit) data[at] |= pixel;
    }
  return SDL_CreateCursor(data.data(), mask.data(), size, size, W.hotX * scale, W.hotY * scale);
}

// The cursor keeps its size relative to the screen: one cursor pixel per
// whole screen pixel.
void UpdateCursor() {
  if (!W.shapeSet) return;
  const int scale = std::max(1, W.target.w / W.width);
  if (scale == W.cursorScale) return;
  SDL_Cursor* cursor = MakeCursor(scale);
  if (!cursor) cursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  SDL_SetCursor(cursor ? cursor : SDL_GetDefaultCursor());
  if (W.cursor) SDL_FreeCursor(W.cursor);
  W.cursor = cursor;
  W.cursorScale = scale;
}

// The window, hidden until the first frame; the display it can show.
HostDisplay OpenWindow() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_APP_NAME, "KORVALE");
  // The window's class (X11) or app id (Wayland), unless the player set one.
  setenv("SDL_VIDEO_X11_WMCLASS", AppId, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", AppId, 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return HostDisplay::None;
  // With no display SDL falls back to its offscreen driver, which shows
  // nothing: that is no display, unless the driver was asked for.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "offscreen") == 0 && !Chosen("SDL_VIDEODRIVER", nullptr)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return HostDisplay::None;
  }
  // The whole factor that fits the desktop, at least 1.
  int factor = 1;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) factor = std::max(1, std::min(usable.w / 640, usable.h / 480));
  W.window = SDL_CreateWindow("KORVALE", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * factor,
                              480 * factor, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                  (Desktop.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  // The window's own pixels, which the screen is drawn into.
  if (!W.window || !SDL_GetWindowSurface(W.window)) {
    CloseWindow();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return HostDisplay::None;
  }
  SDL_SetWindowMinimumSize(W.window, 640, 480);
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(WindowIconPixels), WindowIconSize,
                                                         WindowIconSize, 32, WindowIconSize * 4, SDL_PIXELFORMAT_RGB888);
  if (icon) SDL_SetWindowIcon(W.window, icon);
  SDL_FreeSurface(icon);
  return Desktop.ega || Chosen("KORVALE_DISPLAY", "ega") ? HostDisplay::Ega : HostDisplay::Vga;
}

// The size of the window's pixels, which the screen is drawn into.
bool WindowPixels(int& w, int& h) {
  SDL_Surface* pixels = W.window ? SDL_GetWindowSurface(W.window) : nullptr;
  if (!pixels) return false;
  w = pixels->w;
  h = pixels->h;
  return true;
}

// Target row o of the surface.
uint32_t* TargetRowAt(SDL_Surface* into, int o) {
  uint8_t* row = static_cast<uint8_t*>(into->pixels) + static_cast<size_t>(W.target.y + o) * into->pitch;
  return reinterpret_cast<uint32_t*>(row) + W.target.x;
}

// Screen row y scaled across the target, once a present: the row above's
// when the two are the same; else into the first target row that shows it
// alone when that row is drawn anyway (it changed), else into a spare row
// (the older one; rows are asked for from the top down, and a row above is
// not asked for again once the one below has been).
const uint32_t* ScaledRow(SDL_Surface* into, const uint8_t* pixels, const std::vector<bool>& changed, int y) {
  const size_t row = static_cast<size_t>(y), width = static_cast<size_t>(W.width);
  if (W.scaled[row]) return W.scaled[row];
  const uint8_t* in = pixels + row * width;
  if (y > 0 && W.scaled[row - 1] && std::memcmp(in - width, in, width) == 0) {
    for (int& of : W.spareOf)
      if (of == y - 1) of = y;
    return W.scaled[row] = W.scaled[row - 1];
  }
  uint32_t* out;
  if (changed[row] && W.firstAlone[row] >= 0) {
    out = TargetRowAt(into, W.firstAlone[row]);
  } else {
    const int free = W.spareOf[0] < W.spareOf[1] ? 0 : 1;
    if (W.spareOf[free] >= 0) W.scaled[static_cast<size_t>(W.spareOf[free])] = nullptr;
    W.spare[free].resize(W.tapsX.size());
    W.spareOf[free] = y;
    out = W.spare[free].data();
  }
  ScaleRow(W.columns, in, out);
  return W.scaled[row] = out;
}

// Black around the target, after the window changed.
void ClearBorders(SDL_Surface* window) {
  const SDL_Rect t = W.target;
  const SDL_Rect borders[4] = {{0, 0, window->w, t.y},
                               {0, t.y + t.h, window->w, window->h - t.y - t.h},
                               {0, t.y, t.x, t.h},
                               {t.x + t.w, t.y, window->w - t.x - t.w, t.h}};
  SDL_FillRects(window, borders, 4, SDL_MapRGB(window->format, 0, 0, 0));
}

// The notice's box, centred near the top of the picture: its text in white
// on black, each font pixel a block of the whole factor of the scaling. Its
// rectangle joins those to update.
void DrawNotice(SDL_Surface* into, std::vector<SDL_Rect>& rects) {
  if (W.notice.empty() || W.noticeOver.load() == W.noticeNumber) return;
  const int scale = std::max(1, std::min(W.target.w / W.width, W.target.h / W.height));
  const int chars = std::min(static_cast<int>(W.notice.size()), W.target.w / (8 * scale) - 2);
  if (chars <= 0) return;
  const SDL_Rect box{W.target.x + (W.target.w - (chars + 2) * 8 * scale) / 2, W.target.y + 8 * scale,
                     (chars + 2) * 8 * scale, 16 * scale};
  SDL_FillRect(into, &box, SDL_MapRGB(into->format, 0, 0, 0));
  const uint32_t white = SDL_MapRGB(into->format, 255, 255, 255);
  for (int i = 0; i < chars; i++) {
    const uint8_t* glyph = Font8x8[static_cast<uint8_t>(W.notice[static_cast<size_t>(i)])];
    for (int y = 0; y < 8 * scale; y++) {
      uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(into->pixels) +
                                                  static_cast<size_t>(box.y + 4 * scale + y) * into->pitch) +
                      box.x + (i + 1) * 8 * scale;
      for (int x = 0; x < 8 * scale; x++)
        if (glyph[y / scale] & (0x80 >> (x / scale))) row[x] = white;
    }
  }
  rects.push_back(box);
}

// Shows the frame: the target rows made from screen rows that differ from
// the frame shown last (all of them after a change of colours or of the
// window), each run of them updated as one rectangle of whole window rows
// (an X server copies those faster than a part of each row, borders and all).
void Show(const uint8_t* pixels) {
  SDL_Surface* window = W.window ? SDL_GetWindowSurface(W.window) : nullptr;
  if (!window || !W.presented) return;
  if (W.target.x + W.target.w > window->w || W.target.y + W.target.h > window->h) WindowResized();
  const SDL_PixelFormat* f = window->format;
  SDL_Surface* into = window;
  if (f->BytesPerPixel != 4 || f->Rloss || f->Gloss || f->Bloss) {
    if (!W.staging || W.staging->w != window->w || W.staging->h != window->h) {
      SDL_FreeSurface(W.staging);
      W.staging = SDL_CreateRGBSurfaceWithFormat(0, window->w, window->h, 32, SDL_PIXELFORMAT_RGB888);
      W.repaint = true;
    }
    if (!W.staging) return;
    into = W.staging;
  }
  if (W.repaint) {
    ClearBorders(into);
    W.allRows = true;
  }
  if (W.allRows) {
    for (int i = 0; i < 16; i++)
      W.mapped[i] = SDL_MapRGB(into->format, static_cast<Uint8>(W.colours[i] >> 16),
                               static_cast<Uint8>(W.colours[i] >> 8), static_cast<Uint8>(W.colours[i]));
    MakeColumns(W.tapsX, W.mapped, W.columns);
  }
  W.scaled.assign(static_cast<size_t>(W.height), nullptr);
  W.spareOf[0] = W.spareOf[1] = -1;
  std::vector<bool> changed(static_cast<size_t>(W.height), W.allRows);
  for (int y = 0; y < W.height && !W.allRows; y++) {
    const size_t at = static_cast<size_t>(y) * W.width;
    if (std::memcmp(pixels + at, &W.frame[at], static_cast<size_t>(W.width)) == 0) continue;
    changed[static_cast<size_t>(y)] = true;
  }
  std::vector<SDL_Rect> rects;
  for (int o = 0; o < W.target.h; o++) {
    const Tap& t = W.tapsY[static_cast<size_t>(o)];
    if (!changed[static_cast<size_t>(t.a)] && !changed[static_cast<size_t>(t.b)]) continue;
    uint32_t* out = TargetRowAt(into, o);
    const uint32_t* upper = ScaledRow(into, pixels, changed, t.a);
    const uint32_t* lower = t.weight != 0 ? ScaledRow(into, pixels, changed, t.b) : upper;
    if (lower != upper)
      BlendRows(upper, lower, t.weight, out, W.target.w);
    else if (upper != out)
      std::memcpy(out, upper, static_cast<size_t>(W.target.w) * 4);
    if (!rects.empty() && rects.back().y + rects.back().h == W.target.y + o)
      rects.back().h++;
    else
      rects.push_back({0, W.target.y + o, window->w, 1});
  }
  DrawNotice(into, rects);
  if (pixels != W.frame.data()) std::copy(pixels, pixels + W.frame.size(), W.frame.begin());
  if (into != window) {
    if (W.repaint) rects.assign(1, {0, 0, window->w, window->h});
    for (SDL_Rect r : rects) SDL_BlitSurface(W.staging, &r, window, &r);
  }
  if (W.repaint)
    SDL_UpdateWindowSurface(W.window);
  else if (!rects.empty())
    SDL_UpdateWindowSurfaceRects(W.window, rects.data(), static_cast<int>(rects.size()));
  W.repaint = W.allRows = false;
}

// The notice's moment is over: the window is shown anew without it, from
// the thread that handles the window's events, woken by an expose event.
Uint32 NoticeOver(Uint32, void* number) {
  W.noticeOver.store(static_cast<unsigned>(reinterpret_cast<uintptr_t>(number)));
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_EXPOSED;
  event.window.windowID = SDL_GetWindowID(W.window);
  SDL_PushEvent(&event);
  return 0;
}

}  // namespace

HostDisplay HostDetectDisplay() { return AnsweredDisplay(OpenWindow()); }

void HostOpenScreen(int width, int height) {
  W.width = width;
  W.height = height;
  W.frame.assign(static_cast<size_t>(width) * height, 0);
  PadScreen(width, height);
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  WindowResized();
}

// The window stays until the program's end (HostExit), after the run has
// let the game folder go; a watch keeps the last screen until a key ends it.
void HostCloseScreen() {
  if (!Watching()) CloseSpeaker();
}

void HostPresent(const uint8_t* pixels, int width, int height, const uint32_t colours[16]) {
  if (W.frame.size() != static_cast<size_t>(width) * height) return;
  if (CatchingUp()) {
    W.held = pixels;
    std::copy(colours, colours + 16, W.heldColours);
    return;
  }
  if (!std::equal(colours, colours + 16, W.colours)) {
    std::copy(colours, colours + 16, W.colours);
    W.allRows = true;
  }
  if (!W.presented) {
    // The window appears with its first frame; the sound device, slow to
    // open on some machines, is opened after it (no sound comes earlier),
    // and so are the pads.
    W.presented = true;
    std::copy(pixels, pixels + W.frame.size(), W.frame.begin());
    SDL_ShowWindow(W.window);
    WindowResized();
    RepaintWindow();
    if (Chosen("KORVALE_TIMING", "1")) {
      std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - StartTime;
      std::fprintf(stderr, "korvale: first frame after %.1f ms\n", ms.count());
    }
    OpenSpeaker();
    if (!Watching()) OpenPads();
    return;
  }
  Show(pixels);
}

void PresentCaughtUp() {
  if (W.held) HostPresent(W.held, W.width, W.height, W.heldColours);
  W.held = nullptr;
}

void RepaintWindow() {
  W.repaint = true;
  Show(W.frame.data());
}

// The widest 4:3 rectangle that fits the window, centred (an EGA screen's
// 640 x 350 stretched to it, as an EGA monitor showed it), and the largest
// whole factors that do not exceed it. With --integer-scale the screen takes
// just the whole factors, centred, when they fit.
void WindowResized() {
  int w = 0, h = 0;
  if (!WindowPixels(w, h)) return;
  int fitW = w, fitH = w * 3 / 4;
  if (fitH > h) {
    fitH = h;
    fitW = h * 4 / 3;
  }
  const int factorX = std::max(1, fitW / W.width), factorY = std::max(1, fitH / W.height);
  if (Desktop.integerScale && W.width * factorX <= w && W.height * factorY <= h) {
    fitW = W.width * factorX;
    fitH = W.height * factorY;
  }
  W.target = {(w - fitW) / 2, (h - fitH) / 2, fitW, fitH};
  W.tapsX = AxisTaps(W.width, factorX, fitW);
  W.tapsY = AxisTaps(W.height, factorY, fitH);
  W.firstAlone.assign(static_cast<size_t>(W.height), -1);
  for (int o = fitH - 1; o >= 0; o--) {
    const Tap& t = W.tapsY[static_cast<size_t>(o)];
    if (t.weight == 0) W.firstAlone[static_cast<size_t>(t.a)] = o;
  }
  W.repaint = true;
  UpdateCursor();
}

SDL_Window* GameWindow() { return W.window; }

void ShowNotice(const std::string& text, uint32_t ms) {
  if (!SDL_WasInit(SDL_INIT_TIMER)) SDL_InitSubSystem(SDL_INIT_TIMER);
  if (W.noticeTimer) SDL_RemoveTimer(W.noticeTimer);
  W.noticeTimer = 0;
  W.notice = text;
  W.noticeNumber++;
  if (!text.empty())
    W.noticeTimer = SDL_AddTimer(ms, NoticeOver, reinterpret_cast<void*>(static_cast<uintptr_t>(W.noticeNumber)));
  RepaintWindow();
}

void ToggleFullScreen() {
  const bool full = SDL_GetWindowFlags(W.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(W.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void ScreenPoint(int windowX, int windowY, uint16_t& x, uint16_t& y) {
  int windowW = 1, windowH = 1, outputW = 1, outputH = 1;
  SDL_GetWindowSize(W.window, &windowW, &windowH);
  WindowPixels(outputW, outputH);
  // Window units to pixels (they differ on HiDPI displays), then
  // into the screen rectangle.
  const int64_t px = static_cast<int64_t>(windowX) * outputW / std::max(1, windowW) - W.target.x;
  const int64_t py = static_cast<int64_t>(windowY) * outputH / std::max(1, windowH) - W.target.y;
  const int64_t sx = px * W.width / std::max(1, W.target.w), sy = py * W.height / std::max(1, W.target.h);
  x = static_cast<uint16_t>(std::clamp<int64_t>(sx, 0, W.width - 1));
  y = static_cast<uint16_t>(std::clamp<int64_t>(sy, 0, W.height - 1));
}

void WindowPoint(int x, int y, int& windowX, int& windowY) {
  int windowW = 1, windowH = 1, outputW = 1, outputH = 1;
  SDL_GetWindowSize(W.window, &windowW, &windowH);
  WindowPixels(outputW, outputH);
  // The screen pixel's middle in window pixels, then in window units.
  const int64_t px = W.target.x + (2 * static_cast<int64_t>(x) + 1) * W.target.w / (2 * std::max(1, W.width));
  const int64_t py = W.target.y + (2 * static_cast<int64_t>(y) + 1) * W.target.h / (2 * std::max(1, W.height));
  windowX = static_cast<int>(px * windowW / std::max(1, outputW));
  windowY = static_cast<int>(py * windowH / std::max(1, outputH));
}

void HostSetCursorShape(const uint16_t andMask[16], const uint16_t xorMask[16], int hotX, int hotY) {
  std::copy(andMask, andMask + 16, W.andMask);
  std::copy(xorMask, xorMask + 16, W.xorMask);
  W.hotX = hotX;
  W.hotY = hotY;
  W.shapeSet = true;
  W.cursorScale = 0;
  UpdateCursor();
}

void HostShowCursor(bool shown) { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

// A desktop has its keyboard: typed text arrives as keys all the time; a
// pad chooses letters, and steps between the targets.
void HostTextEntry(bool waiting, const std::string& cp437Text) { PadTextEntry(waiting, cp437Text); }
void HostClickTargets(const std::vector<HostTarget>& targets) { PadTargets(targets); }
