// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up as a reader sees it: starts the program and watches the pixel at the middle of the
// screen, where the splash and then the stage stand. As soon as a splash pixel shows, it
// clicks there (the splash then hands over) and watches until a stage pixel shows.
//
//   screen_probe PROGRAM DISC
//
// Prints "splash_visible_us <us from exec>" and "stage_visible_us <us from the click>"; exits
// with 1 and a message when either does not show within ten seconds.
//
// Two looks at what a program shows in a box X Y W H of the screen:
//   screen_probe --moving X Y W H           "moving_pct <share>": of the box's pixels, how many
//                                           differ between two looks 100 ms apart
//   screen_probe --frames X Y W H SECONDS   "frames_shown_per_s", "frame_interval_p99_ms": the
//       frames that reach the screen there, seen as the server's damage to the screen (DAMAGE
//       extension). Damage closer than 4 ms to the last is the same frame; a gap of more than
//       100 ms is a pause, where nothing moved, and is left out of both figures. Damage no
//       larger than 32 x 32 (the pointer's sprite) does not count. With SCREEN_PROBE_TRACE set,
//       each counted damage rectangle goes to stderr as "<us> <x> <y> <w> <h>".

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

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

int movingShare(Display* display, Window root, int x, int y, int w, int h) {
  XImage* before = XGetImage(display, root, x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
  usleep(100'000);
  XImage* after = XGetImage(display, root, x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
  if (!before || !after) {
    std::fprintf(stderr, "screen_probe: the box is not on the screen\n");
    return 1;
  }
  long differ = 0;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      differ += (XGetPixel(before, i, j) & 0xFFFFFFul) != (XGetPixel(after, i, j) & 0xFFFFFFul);
  std::printf("moving_pct %.1f\n", 100.0 * double(differ) / (double(w) * double(h)));
  XDestroyImage(before);
  XDestroyImage(after);
  return 0;
}

int framesShown(Display* display, Window root, int x, int y, int w, int h, double seconds) {
  int eventBase = 0, errorBase = 0;
  if (!XDamageQueryExtension(display, &eventBase, &errorBase)) {
    std::fprintf(stderr, "screen_probe: the server has no DAMAGE extension\n");
    return 1;
  }
  const Damage damage = XDamageCreate(display, root, XDamageReportRawRectangles);
  XFlush(display);
  const auto start = Clock::now();
  const long span = long(seconds * 1e6);
  std::vector<long> frames;  // microseconds from the start, of each frame's first damage
  long last = -1'000'000;
  const int fd = ConnectionNumber(display);
  while (microsSince(start) < span) {
    if (!XPending(display)) {
      fd_set in;
      FD_ZERO(&in);
      FD_SET(fd, &in);
      timeval wait{0, 20'000};
      select(fd + 1, &in, nullptr, nullptr, &wait);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != eventBase + XDamageNotify) continue;
    const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(event);
    const XRectangle& r = d.area;
    if (r.width <= 32 && r.height <= 32) continue;
    if (r.x >= x + w || r.x + r.width <= x || r.y >= y + h || r.y + r.height <= y) continue;
    const long now = microsSince(start);
    if (std::getenv("SCREEN_PROBE_TRACE"))
      std::fprintf(stderr, "%ld %d %d %d %d\n", now, r.x, r.y, r.width, r.height);
    if (now - last > 4000) frames.push_back(now);
    last = now;
  }
  XDamageDestroy(display, damage);
  std::vector<double> intervals;
  double moving = 0;
  for (std::size_t i = 1; i < frames.size(); ++i) {
    const double ms = double(frames[i] - frames[i - 1]) / 1000.0;
    if (ms > 100) continue;
    intervals.push_back(ms);
    moving += ms;
  }
  if (intervals.size() < 10) {
    std::fprintf(stderr, "screen_probe: %zu frames reached the screen in %.0f s\n", frames.size(), seconds);
    return 1;
  }
  std::sort(intervals.begin(), intervals.end());
  std::printf("frames_shown_per_s %.1f frames/s\n", double(intervals.size()) * 1000.0 / moving);
  std::printf("frame_interval_p99_ms %.1f ms\n", intervals[std::size_t(double(intervals.size() - 1) * 0.99)]);
  std::printf("frames_moving_s %.1f s\n", moving / 1000.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 6 && (std::strcmp(argv[1], "--moving") == 0 || std::strcmp(argv[1], "--frames") == 0)) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
      std::fprintf(stderr, "screen_probe: no display\n");
      return 1;
    }
    const int x = std::atoi(argv[2]), y = std::atoi(argv[3]), w = std::atoi(argv[4]), h = std::atoi(argv[5]);
    const Window root = DefaultRootWindow(display);
    const int result = std::strcmp(argv[1], "--moving") == 0
                           ? movingShare(display, root, x, y, w, h)
                           : framesShown(display, root, x, y, w, h, argc > 6 ? std::atof(argv[6]) : 10.0);
    XCloseDisplay(display);
    return result;
  }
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
