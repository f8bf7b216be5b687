#include "desktop_harness.h"
#include "replay_runner.h"
// Before X11, whose macros (None, Bool) clash with GoogleTest.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <sys/wait.h>

namespace {

struct Rect { int x, y, w, h; };

// Where the game puts its screen of screenW x screenH: the widest 4:3
// rectangle, centred; with --integer-scale the largest whole factors of the
// screen that fit it, centred.
Rect Target(int width, int height, int screenW, int screenH, bool integerScale) {
  int w = width, h = width * 3 / 4;
  if (h > height) {
    h = height;
    w = height * 4 / 3;
  }
  if (integerScale) {
    w = screenW * std::max(1, w / screenW);
    h = screenH * std::max(1, h / screenH);
  }
  return {(width - w) / 2, (height - h) / 2, w, h};
}

// One axis of the even scaling: the screen's pixels first made blocks of the
// largest whole factor that fits size, that image then stretched linearly to
// size (pixel centres to pixel centres). Target pixel o samples between the
// screen pixels a and b, b taking the share f.
struct Sample { int a, b; double f; };

Sample AxisSample(int o, int screen, int size) {
  const int factor = std::max(1, size / screen), sharp = screen * factor;
  const double u = std::clamp((o + 0.5) * sharp / size - 0.5, 0.0, sharp - 1.0);
  const int at = static_cast<int>(u), next = std::min(at + 1, sharp - 1);
  return {at / factor, next / factor, at / factor == next / factor ? 0.0 : u - at};
}

bool Skipped(const std::vector<Area>& skip, int x, int y) {
  for (const Area& a : skip)
    if (a.x1 <= x && x <= a.x2 && a.y1 <= y && y <= a.y2) return true;
  return false;
}

Display* Open(int display) { return XOpenDisplay((":" + std::to_string(display)).c_str()); }

// A window property of 32-bit items (which Xlib hands over in longs).
std::vector<unsigned long> Property(Display* x, unsigned long window, const char* name, Atom type) {
  std::vector<unsigned long> values;
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(x, window, XInternAtom(x, name, False), 0, 1 << 20, False, type, &actual, &format, &count,
                         &after, &data) == Success &&
      data) {
    const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
    values.assign(items, items + count);
    XFree(data);
  }
  return values;
}

}  // namespace

void Pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

bool XvfbInstalled() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

int Mismatches(const Capture& window, const Shot& shot, const std::vector<Area>& skip, bool integerScale) {
  const Rect t = Target(window.width, window.height, shot.width, shot.height, integerScale);
  int wrong = 0;
  for (int oy = 0; oy < t.h; oy++) {
    const Sample sy = AxisSample(oy, shot.height, t.h);
    for (int ox = 0; ox < t.w; ox++) {
      const Sample sx = AxisSample(ox, shot.width, t.w);
      if (Skipped(skip, sx.a, sy.a) || Skipped(skip, sx.b, sy.a) || Skipped(skip, sx.a, sy.b) ||
          Skipped(skip, sx.b, sy.b))
        continue;
      const uint32_t shown = window.At(t.x + ox, t.y + oy);
      if (sx.f == 0 && sy.f == 0) {
        wrong += shown != shot.colours[shot.At(sx.a, sy.a)];
        continue;
      }
      // A seam: the four pixels blended, to within the rounding of 8 bits.
      for (int shift : {0, 8, 16}) {
        auto channel = [&](int x, int y) { return static_cast<int>(shot.colours[shot.At(x, y)] >> shift & 255); };
        const double upper = channel(sx.a, sy.a) * (1 - sx.f) + channel(sx.b, sy.a) * sx.f;
        const double lower = channel(sx.a, sy.b) * (1 - sx.f) + channel(sx.b, sy.b) * sx.f;
        if (std::abs(static_cast<int>(shown >> shift & 255) - (upper * (1 - sy.f) + lower * sy.f)) > 3) {
          wrong++;
          break;
        }
      }
    }
  }
  return wrong;
}

bool Xdotool(int display, const std::string& arguments, std::string* output) {
  const std::string command = "DISPLAY=:" + std::to_string(display) + " timeout 15 xdotool " + arguments;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  std::array<char, 256> buffer;
  std::string text;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) text.append(buffer.data(), n);
  const int status = pclose(pipe);
  if (output) *output = text;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool DesktopRun::Start(const std::string& folder, const std::vector<std::string>& environment) {
  dir = folder;
  if (display < 0 && !StartServer()) return false;
  return StartGame(environment);
}

bool DesktopRun::StartServer() {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  server = fork();
  if (server == 0) {
    close(pipeFds[0]);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    const std::string fd = std::to_string(pipeFds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1400x1100x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeFds[1]);
  // Xvfb writes its display number once it listens.
  std::string number;
  pollfd ready{pipeFds[0], POLLIN, 0};
  char c = 0;
  while (poll(&ready, 1, 10000) == 1 && read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipeFds[0]);
  if (number.empty()) return false;
  display = std::stoi(number);
  if (windowManager) {
    manager = fork();
    if (manager == 0) {
      setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 1);
      dup2(null, 2);
      execlp("matchbox-window-manager", "matchbox-window-manager", "-use_titlebar", "no",
             static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  return true;
}

bool DesktopRun::StartGame(const std::vector<std::string>& environment) {
  game = fork();
  if (game == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    const std::string logs = logDir.empty() ? dir : logDir;
    const int out = open((logs + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open((logs + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // never a real sound device in a test
    setenv("XDG_CONFIG_HOME", (dir + "-config").c_str(), 1);  // the preferences beside the folder
    setenv("LSAN_OPTIONS", "suppressions=" KORVALE_SOURCE_DIR "/tests/desktop/lsan.supp", 1);
    unsetenv("SDL_VIDEODRIVER");
    for (int ignored : ignoredSignals) signal(ignored, SIG_IGN);
    for (const std::string& e : environment) putenv(strdup(e.c_str()));
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return !gameWindow || FindGameWindow();
}

bool DesktopRun::FindGameWindow() {
  std::string id;
  if (!Xdotool(display, "search --sync --onlyvisible --name '^KORVALE$'", &id)) return false;
  window = std::stoul(id);
  // No window manager: give the window the keyboard.
  return Xdotool(display, "windowfocus --sync " + std::to_string(window));
}

// SDL's message box has no WM_NAME or class that a search could match, so
// every visible window's title is asked for.
unsigned long DesktopRun::WaitForOtherWindow(const std::string& title, double seconds) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  do {
    std::string ids, name;
    Xdotool(display, "search --onlyvisible --classname '.*'", &ids);
    std::istringstream in(ids);
    for (unsigned long id; in >> id;)
      if (id != window && Xdotool(display, "getwindowname " + std::to_string(id), &name) && name == title + "\n")
        return id;
    Pause(0.05);
  } while (std::chrono::steady_clock::now() < end);
  return 0;
}

DesktopRun::~DesktopRun() {
  if (game > 0 && waitpid(game, nullptr, WNOHANG) == 0) {
    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
  }
  if (manager > 0) {
    kill(manager, SIGTERM);
    waitpid(manager, nullptr, 0);
  }
  if (server > 0) {
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
  }
}

void DesktopRun::Keys(const std::string& names) { Xdotool(display, "key --delay 30 " + names); }

void DesktopRun::Type(const std::string& text) { Xdotool(display, "type --delay 30 '" + text + "'"); }

void DesktopRun::Click(int x, int y, int presses) {
  const Capture now = Grab();
  const Rect t = Target(now.width, now.height, 640, screenHeight, IntegerScale());
  const int wx = t.x + (2 * x + 1) * t.w / (2 * 640), wy = t.y + (2 * y + 1) * t.h / (2 * screenHeight);
  Xdotool(display, "mousemove --window " + std::to_string(window) + " " + std::to_string(wx) + " " +
                       std::to_string(wy) + " click --repeat " + std::to_string(presses) + " --delay 8 1");
}

bool DesktopRun::IntegerScale() const {
  return std::find(arguments.begin(), arguments.end(), "--integer-scale") != arguments.end();
}

void DesktopRun::Resize(int width, int height) {
  Xdotool(display, "windowsize --sync " + std::to_string(window) + " " + std::to_string(width) + " " +
                       std::to_string(height));
}

Capture DesktopRun::Grab() const {
  Capture capture;
  Display* x = Open(display);
  if (!x) return capture;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(x, window, &attributes)) {
    XImage* image = XGetImage(x, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image) {
      capture.width = attributes.width;
      capture.height = attributes.height;
      capture.pixels.resize(static_cast<size_t>(capture.width) * capture.height);
      for (int py = 0; py < capture.height; py++)
        for (int px = 0; px < capture.width; px++)
          capture.pixels[static_cast<size_t>(py) * capture.width + px] =
              static_cast<uint32_t>(XGetPixel(image, px, py) & 0xFFFFFF);
      XDestroyImage(image);
    }
  }
  XCloseDisplay(x);
  return capture;
}

std::vector<std::string> DesktopRun::WindowState() const {
  std::vector<std::string> names;
  Display* x = Open(display);
  if (!x) return names;
  for (unsigned long atom : Property(x, window, "_NET_WM_STATE", XA_ATOM)) {
    char* name = XGetAtomName(x, atom);
    names.push_back(name);
    XFree(name);
  }
  XCloseDisplay(x);
  return names;
}

std::string DesktopRun::WindowClass() const {
  std::string result;
  Display* x = Open(display);
  if (!x) return result;
  XClassHint hint{};
  if (XGetClassHint(x, window, &hint)) {
    result = std::string(hint.res_name) + " " + hint.res_class;
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  XCloseDisplay(x);
  return result;
}

Capture DesktopRun::WindowIcon() const {
  Capture icon;
  Display* x = Open(display);
  if (!x) return icon;
  // Width, height, then the pixels as 0xAARRGGBB.
  const std::vector<unsigned long> values = Property(x, window, "_NET_WM_ICON", XA_CARDINAL);
  if (values.size() >= 2 && values[0] * values[1] <= values.size() - 2) {
    icon.width = static_cast<int>(values[0]);
    icon.height = static_cast<int>(values[1]);
    for (unsigned long i = 0; i < values[0] * values[1]; i++)
      icon.pixels.push_back(static_cast<uint32_t>(values[2 + i] & 0xFFFFFF));
  }
  XCloseDisplay(x);
  return icon;
}

int DesktopRun::WaitForScreen(const Shot& shot, const std::vector<Area>& skip, double seconds) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    const Capture now = Grab();
    const int wrong = now.width > 0 ? Mismatches(now, shot, skip, IntegerScale()) : shot.width * shot.height;
    if (wrong == 0 || std::chrono::steady_clock::now() > end) return wrong;
    Pause(0.05);
  }
}

Capture DesktopRun::Cursor(int& hotX, int& hotY) const {
  Capture capture;
  Display* x = Open(display);
  if (!x) return capture;
  if (XFixesCursorImage* image = XFixesGetCursorImage(x)) {
    capture.width = image->width;
    capture.height = image->height;
    hotX = image->xhot;
    hotY = image->yhot;
    for (int i = 0; i < image->width * image->height; i++)
      capture.pixels.push_back(static_cast<uint32_t>(image->pixels[i]));
    XFree(image);
  }
  XCloseDisplay(x);
  return capture;
}

void DesktopRun::Close() {
  Display* x = Open(display);
  if (!x) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, window, False, NoEventMask, &event);
  XCloseDisplay(x);
}

int DesktopRun::WaitExit(double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    const pid_t done = waitpid(game, &status, WNOHANG);
    if (done == game) {
      game = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    Pause(0.02);
  }
  return -1;
}

std::string DesktopRun::Output() const {
  const std::vector<uint8_t> bytes = ReadBytes((logDir.empty() ? dir : logDir) + "/stdout.txt");
  return std::string(bytes.begin(), bytes.end());
}

std::string RecordingIn(const std::string& dir) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir + "/recordings")) files.push_back(entry.path());
  EXPECT_EQ(files.size(), 1u);
  if (files.empty()) return "";
  const std::vector<uint8_t> bytes = ReadBytes(files[0].string());
  return std::string(bytes.begin(), bytes.end());
}
