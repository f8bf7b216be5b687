// Runs the desktop game on an X server of its own (Xvfb), drives it with
// xdotool as a player would, and looks at its window, its cursor and its
// sound from the outside.
#pragma once
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

struct Shot;

// True when Xvfb can be started here; the tests skip otherwise.
bool XvfbInstalled();
#define SKIP_WITHOUT_XVFB() \
  if (!XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed"

// A window's pixels as 0xRRGGBB.
struct Capture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A screen rectangle, edges included, left out of a comparison.
struct Area { int x1, y1, x2, y2; };

// How many pixels of the window's picture show another colour than the
// shot scaled as the game scales it: into the window's widest centred 4:3
// rectangle (with integerScale by whole factors only, centred), the shot's
// pixels first made blocks of the largest whole factor that fits, that image
// then stretched linearly. Where a block fills a window pixel the colour must
// be exact; a seam's blend may be off by 3 in a channel. Window pixels that
// take from a pixel of skip are left out.
int Mismatches(const Capture& window, const Shot& shot, const std::vector<Area>& skip = {},
               bool integerScale = false);

struct DesktopRun {
  int display = -1;  // set before Start to play on another run's X server
  pid_t server = -1, game = -1;
  unsigned long window = 0;
  std::string dir;
  int screenHeight = 480;  // the game's screen: 640 x 480, or 640 x 350 on EGA
  bool windowManager = false;  // a window manager (matchbox) runs beside the game
  pid_t manager = -1;
  // The game and its arguments; by default the built game, playing in dir.
  std::string program = KORVALE_DESKTOP;
  std::vector<std::string> arguments = {"--dir", "."};
  std::string logDir;  // where stdout.txt and stderr.txt go; dir when empty
  bool gameWindow = true;  // Start waits for the game's window (else only for the server)
  std::vector<int> ignoredSignals;  // set to be ignored for the game, as nohup does

  // Starts an X server of 1400 x 1100 pixels (unless display is set) and
  // the game from dir with the environment variables given (NAME=VALUE)
  // beside DISPLAY and XDG_CONFIG_HOME (dir-config by default); waits for
  // the game's window. False when either does not come.
  bool Start(const std::string& dir, const std::vector<std::string>& environment = {});
  // Waits for the game's window and gives it the keyboard (what Start does
  // unless gameWindow is false); false when it does not come.
  bool FindGameWindow();
  ~DesktopRun();

  // xdotool, on this display: keys (key names), text, a click (or presses
  // 8 ms apart) at a screen pixel of the game (mapped into the window as it
  // is now).
  void Keys(const std::string& names);
  void Type(const std::string& text);
  void Click(int x, int y, int presses = 1);
  void Resize(int width, int height);
  bool IntegerScale() const;  // the arguments ask for --integer-scale

  Capture Grab() const;
  // The names of the atoms in the window's _NET_WM_STATE.
  std::vector<std::string> WindowState() const;
  // The window's class (WM_CLASS: instance and class name, joined by a
  // space) and its icon (_NET_WM_ICON's first image, 0xRRGGBB).
  std::string WindowClass() const;
  Capture WindowIcon() const;
  // Grabs until the window shows the shot (outside skip) or seconds pass;
  // returns the mismatches of the last grab.
  int WaitForScreen(const Shot& shot, const std::vector<Area>& skip = {}, double seconds = 10) const;
  // The pointer's cursor image as 0xAARRGGBB, its size and hotspot.
  Capture Cursor(int& hotX, int& hotY) const;

  // Waits for a visible window of that title that is not the game's (a
  // message box); its id, or 0 when none comes within seconds.
  unsigned long WaitForOtherWindow(const std::string& title, double seconds = 10) const;
  // Asks the window to close, as a window manager's close button does.
  void Close();
  // Waits for the game to end; its exit status, or -1 when it does not end
  // in time (it is then killed).
  int WaitExit(double seconds = 10);

  std::string Output() const;  // the game's standard output

 private:
  bool StartServer();
  bool StartGame(const std::vector<std::string>& environment);
};

// Runs xdotool with the arguments on display; true when it succeeded.
bool Xdotool(int display, const std::string& arguments, std::string* output = nullptr);

void Pause(double seconds);

// The text of the one recording a run left in dir/recordings (a failure
// when it left none or several).
std::string RecordingIn(const std::string& dir);
