// The desktop window: the screen scaled to fit with its 4:3 shape and sharp
// pixels, presented only when the game hands over a changed frame, and the
// mouse cursor made from the driver's two masks.
#include "host/host.h"
#include "host/sdl/desktop.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const auto StartTime = std::chrono::steady_clock::now();

struct WindowState {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int width = 640, height = 480;  // the screen, in its own pixels
  SDL_Rect target{};              // where the screen lies, in renderer pixels
  bool presented = false;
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
  if (W.texture) SDL_DestroyTexture(W.texture);
  if (W.renderer) SDL_DestroyRenderer(W.renderer);
  if (W.window) SDL_DestroyWindow(W.window);
  W.cursor = nullptr;
  W.texture = nullptr;
  W.renderer = nullptr;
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
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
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
  if (W.window) W.renderer = SDL_CreateRenderer(W.window, -1, 0);
  if (!W.renderer) {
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

}  // namespace

HostDisplay HostDetectDisplay() { return AnsweredDisplay(OpenWindow()); }

void HostOpenScreen(int width, int height) {
  W.width = width;
  W.height = height;
  W.texture = SDL_CreateTexture(W.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  WindowResized();
}

// A watch keeps the last screen until a key ends it.
void HostCloseScreen() {
  if (Watching()) return;
  CloseSpeaker();
  CloseWindow();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void HostPresent(const uint8_t* pixels, int width, int height, const uint32_t colours[16]) {
  void* out = nullptr;
  int pitch = 0;
  if (!W.texture || SDL_LockTexture(W.texture, nullptr, &out, &pitch) != 0) return;
  for (int y = 0; y < height; y++) {
    uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out) + static_cast<size_t>(y) * pitch);
    const uint8_t* in = pixels + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; x++) row[x] = colours[in[x] & 15];
  }
  SDL_UnlockTexture(W.texture);
  if (W.presented) {
    RepaintWindow();
    return;
  }
  // The window appears with its first frame; the sound device, slow to
  // open on some machines, is opened after it (no sound comes earlier).
  W.presented = true;
  SDL_ShowWindow(W.window);
  WindowResized();
  RepaintWindow();
  if (Chosen("KORVALE_TIMING", "1")) {
    std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - StartTime;
    std::fprintf(stderr, "korvale: first frame after %.1f ms\n", ms.count());
  }
  OpenSpeaker();
}

void RepaintWindow() {
  if (!W.presented) return;
  SDL_SetRenderDrawColor(W.renderer, 0, 0, 0, 255);
  SDL_RenderClear(W.renderer);
  SDL_RenderCopy(W.renderer, W.texture, nullptr, &W.target);
  SDL_RenderPresent(W.renderer);
}

// The widest 4:3 rectangle that fits the window, centred. An EGA screen's
// 640 x 350 is stretched to it as an EGA monitor showed it.
void WindowResized() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(W.renderer, &w, &h);
  int fitW = w, fitH = w * 3 / 4;
  if (fitH > h) {
    fitH = h;
    fitW = h * 4 / 3;
  }
  W.target = {(w - fitW) / 2, (h - fitH) / 2, fitW, fitH};
  UpdateCursor();
}

SDL_Window* GameWindow() { return W.window; }

void ToggleFullScreen() {
  const bool full = SDL_GetWindowFlags(W.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(W.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void ScreenPoint(int windowX, int windowY, uint16_t& x, uint16_t& y) {
  int windowW = 1, windowH = 1, outputW = 1, outputH = 1;
  SDL_GetWindowSize(W.window, &windowW, &windowH);
  SDL_GetRendererOutputSize(W.renderer, &outputW, &outputH);
  // Window units to renderer pixels (they differ on HiDPI displays), then
  // into the screen rectangle.
  const int64_t px = static_cast<int64_t>(windowX) * outputW / std::max(1, windowW) - W.target.x;
  const int64_t py = static_cast<int64_t>(windowY) * outputH / std::max(1, windowH) - W.target.y;
  const int64_t sx = px * W.width / std::max(1, W.target.w), sy = py * W.height / std::max(1, W.target.h);
  x = static_cast<uint16_t>(std::clamp<int64_t>(sx, 0, W.width - 1));
  y = static_cast<uint16_t>(std::clamp<int64_t>(sy, 0, W.height - 1));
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

// A desktop has its keyboard: typed text arrives as keys all the time.
void HostTextEntry(bool, const std::string&) {}
