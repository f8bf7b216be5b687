// The floor of the page's first frame: the least an Emscripten page built
// with the game's flags does to show a 640 x 480 frame on a canvas. The
// measuring script compares the game's first frame with this one's.
#include <emscripten.h>
#include <cstdint>
#include <vector>

// clang-format off
EM_JS(void, ShowFrame, (const uint8_t* rgba, int width, int height), {
  var canvas = document.getElementById('screen'), g = canvas.getContext('2d');
  canvas.width = width;
  canvas.height = height;
  var image = g.createImageData(width, height);
  image.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
  g.putImageData(image, 0, 0);
  window.firstFrameAt = performance.now();
});
// clang-format on

int main() {
  constexpr int Width = 640, Height = 480;
  std::vector<uint8_t> rgba(Width * Height * 4, 255);
  ShowFrame(rgba.data(), Width, Height);
  emscripten_sleep(0);  // a wait, as the game's first one
}
