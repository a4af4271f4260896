// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up as a reader sees it: starts the program and watches the pixel at the middle of the
// screen, where the splash and then the stage stand. As soon as a splash pixel shows, it
// clicks there (the splash then hands over) and watches until a stage pixel shows.
//
//   screen_probe PROGRAM DISC
//
// Prints "splash_visible_us <us from exec>" and "stage_visible_us <us from the click>"; exits
// with 1 and a message when either does not show within ten seconds.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;

long microsSince(Clock::time_point start) {
  return long(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
}

unsigned long pixelAt(Display* display, Window root, int x, int y) {
  XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0;
  const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFFul;
  XDestroyImage(image);
  return pixel;
}

bool grey(unsigned long p) {
  const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
  return std::abs(r - g) < 8 && std::abs(g - b) < 8;
}

// Polls every quarter of a millisecond until `seen` holds; false after ten seconds.
bool waitFor(Display* display, Window root, int x, int y, const std::function<bool(unsigned long)>& seen,
             unsigned long& pixel) {
  const auto start = Clock::now();
  while (microsSince(start) < 10'000'000) {
    pixel = pixelAt(display, root, x, y);
    if (seen(pixel)) return true;
    usleep(250);
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PROGRAM DISC\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "screen_probe: no display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  const int x = DisplayWidth(display, DefaultScreen(display)) / 2;
  const int y = DisplayHeight(display, DefaultScreen(display)) / 2;
  const unsigned long empty = pixelAt(display, root, x, y);

  const auto started = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    std::freopen("/dev/null", "w", stdout);
    execl(argv[1], argv[1], argv[2], static_cast<char*>(nullptr));
    _exit(127);
  }
  auto stop = [&] {
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
  };

  // The splash's picture is coloured; the empty screen and the window system's frames are not.
  unsigned long splash = 0;
  if (!waitFor(
          display, root, x, y, [&](unsigned long p) { return p != empty && !grey(p); }, splash)) {
    std::fprintf(stderr, "screen_probe: no splash pixel within 10 s\n");
    stop();
    return 1;
  }
  std::printf("splash_visible_us %ld\n", microsSince(started));

  XTestFakeMotionEvent(display, -1, x, y, 0);
  XTestFakeButtonEvent(display, 1, True, 0);
  XTestFakeButtonEvent(display, 1, False, 0);
  XFlush(display);
  const auto clicked = Clock::now();
  // Anything but the splash, the empty screen and the plain greys behind the windows' content.
  unsigned long stage = 0;
  if (!waitFor(
          display, root, x, y,
          [&](unsigned long p) { return p != splash && p != empty && p != 0x5A5A5Aul && p != 0x5E5E5Eul; },
          stage)) {
    std::fprintf(stderr, "screen_probe: no stage pixel within 10 s of the click\n");
    stop();
    return 1;
  }
  std::printf("stage_visible_us %ld\n", microsSince(clicked));
  std::fflush(stdout);
  stop();
  return 0;
}
