// The desktop host's present of the largest game screen: in the window the
// game opens (the largest whole factor of 640 x 480 that fits the screen)
// and full screen. Needs an X server; without one it says so and stops.
#include "bench/screens.h"
#include "game/tiles.h"
#include "host/desktop/events.h"
#include "host/desktop/options.h"
#include "host/desktop/video.h"
#include "host/host.h"
#include "screen/gamescreen.h"
#include "screen/graph/graph.h"
#include "screen/graph/graphstate.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

// The desktop's command line, here all defaults.
DesktopOptions Desktop;

namespace {


// Handles what the window system sent: size changes above all.
void HandleEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

// Presents frames one after the other. Palette: a register recoloured each
// time, so that every row changes. Turn: what one turn of the game changes,
// a tile placed and the panel's values drawn again, and back.
void Present(benchmark::State& state) {
  uint32_t colours[16];
  for (int i = 0; i < 16; i++) colours[i] = EgaColourRgb(Graph.registers[i]);
  const bool palette = state.range(0) == 0;
  DrawLargestGameScreen();
  const std::vector<uint8_t> before = Graph.pixels;
  DrawTile(3, 4, MakeTile(9, 9, 9, 9), false);
  DrawPanelValues();
  const std::vector<uint8_t> after = Graph.pixels;
  int window = 0, height = 0;
  SDL_GetWindowSize(GameWindow(), &window, &height);
  state.SetLabel(std::to_string(window) + " x " + std::to_string(height) + (palette ? ", palette" : ", turn"));
  uint32_t step = 0;
  for (auto _ : state) {
    step++;
    if (palette) colours[10] = (step & 1) ? 0x55FF55 : 0x00AA00;
    HostPresent((palette || step & 1 ? after : before).data(), Graph.width, Graph.height, colours);
  }
}

void BM_PresentWindow(benchmark::State& state) { Present(state); }

// Full screen as Alt+Enter makes it, once the window has taken the size.
void BM_PresentFullScreen(benchmark::State& state) {
  if (!(SDL_GetWindowFlags(GameWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP)) ToggleFullScreen();
  for (int i = 0; i < 100 && !(SDL_GetWindowFlags(GameWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP); i++) {
    SDL_Delay(10);
    HandleEvents();
  }
  SDL_Delay(200);
  HandleEvents();
  Present(state);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!std::getenv("DISPLAY")) {
    std::puts("desktop present: skipped, no X display (bench/present.sh runs it under Xvfb)");
    return 0;
  }
  StartBigBoard();
  DrawLargestGameScreen();
  PresentIfChanged();  // the window appears with its first frame
  SDL_Delay(200);
  HandleEvents();
  // The window first, then full screen: the order they run in.
  // KORVALE_PRESENTS=N: each N presents exactly, so that the whole process
  // can be timed from outside.
  const char* presents = std::getenv("KORVALE_PRESENTS");
  for (auto* registered :
       {benchmark::RegisterBenchmark("BM_PresentWindow", BM_PresentWindow),
        benchmark::RegisterBenchmark("BM_PresentFullScreen", BM_PresentFullScreen)}) {
    registered->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
    if (presents) registered->Iterations(std::max(1, std::atoi(presents)));
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  HostCloseScreen();
}
