// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of presenting on X11: the stage in a plain xcb window, 60 frames a second while
// something moves, each frame composing only the boxes that changed, once each, into a
// picture shared with the server (MIT-SHM), then putting them: one request per box, or one
// for the box around them all where that moves fewer pixels than the requests' overhead
// costs. A frame that changes nothing puts nothing, and with nothing moving the program sleeps
// until the pointer moves. What the live menu costs is measured against this.
//
//   floor_boxes DISC [--scale N] [--fullscreen]
//
// --scale N shows each stage pixel as an N x N square; --fullscreen takes the whole screen and
// the largest whole factor at which the menu's window fits, the stage where the menu's stage
// would stand. The window is named "floor_boxes"; on stdout, once it shows, it prints
// "stage X Y FACTOR" (the stage's top left in the window).

#include <poll.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "floor_scene.h"

#ifndef FLOOR_DEFAULT_SCALE
#define FLOOR_DEFAULT_SCALE 1
#endif

namespace {

using floor_bench::Box;

// A put request costs the server about as much as moving this many pixels more.
constexpr long kRequestPixels = 4096;
constexpr long kFrameNs = 16'666'667;

long long nowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : 0;
  std::free(r);
  return a;
}

}  // namespace

int main(int argc, char** argv) {
  std::string disc;
  int factor = FLOOR_DEFAULT_SCALE;
  bool fullscreen = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc)
      factor = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--fullscreen") == 0)
      fullscreen = true;
    else
      disc = argv[i];
  }
  if (disc.empty()) {
    std::fprintf(stderr, "usage: %s DISC [--scale N] [--fullscreen]\n", argv[0]);
    return 2;
  }
  floor_bench::Scene scene;
  if (!scene.load(disc)) return 1;

  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "floor_boxes: no display\n");
    return 1;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
  xcb_screen_t* screen = it.data;

  int width = floor_bench::kStageWidth * factor, height = floor_bench::kStageHeight * factor;
  int ox = 0, oy = 0;
  if (fullscreen) {
    width = screen->width_in_pixels;
    height = screen->height_in_pixels;
    factor = std::max(1, std::min(width / floor_bench::kSceneWidth, height / floor_bench::kSceneHeight));
    ox = (width - floor_bench::kSceneWidth * factor) / 2 + floor_bench::kStageLeft * factor;
    oy = (height - floor_bench::kSceneHeight * factor) / 2;
  }

  const xcb_window_t window = xcb_generate_id(c);
  const std::uint32_t values[] = {screen->black_pixel,
                                  XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_POINTER_MOTION |
                                      XCB_EVENT_MASK_LEAVE_WINDOW | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, std::uint16_t(width),
                    std::uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
  const char* name = FLOOR_DEFAULT_SCALE > 1 ? "floor_boxes_scaled" : "floor_boxes";
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      std::uint32_t(std::strlen(name)), name);
  if (fullscreen) {
    const xcb_atom_t state = atom(c, "_NET_WM_STATE"), full = atom(c, "_NET_WM_STATE_FULLSCREEN");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32, 1, &full);
  }

  // The shared picture, the window's size, handed to the server as a descriptor.
  const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
  const int fd = memfd_create("floor-boxes", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, off_t(bytes)) != 0) return 1;
  auto* pixels = static_cast<std::uint32_t*>(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
  if (pixels == MAP_FAILED) return 1;
  const xcb_shm_seg_t segment = xcb_generate_id(c);
  if (xcb_generic_error_t* error = xcb_request_check(c, xcb_shm_attach_fd_checked(c, segment, fd, 0))) {
    std::fprintf(stderr, "floor_boxes: the server takes no shared memory (error %d)\n", error->error_code);
    return 1;
  }
  const xcb_gcontext_t gc = xcb_generate_id(c);
  const std::uint32_t noExposures = 0;
  xcb_create_gc(c, gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  std::memset(pixels, 0, bytes);
  scene.compose({0, 0, floor_bench::kStageWidth, floor_bench::kStageHeight}, pixels, width, factor, ox, oy);

  // The last put of a frame asks for a completion event: the next frame is not written into
  // the shared picture before the server has read this one, so no box shows torn.
  auto put = [&](const Box& b, bool last) {
    xcb_shm_put_image(c, window, gc, std::uint16_t(width), std::uint16_t(height),
                      std::uint16_t(ox + b.x * factor), std::uint16_t(oy + b.y * factor),
                      std::uint16_t(b.w * factor), std::uint16_t(b.h * factor),
                      std::int16_t(ox + b.x * factor), std::int16_t(oy + b.y * factor), screen->root_depth,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, last ? 1 : 0, segment, 0);
  };
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
  const std::uint8_t completion = std::uint8_t(shm->first_event + XCB_SHM_COMPLETION);
  bool reading = false;  // the server has not yet read the last frame's puts
  xcb_map_window(c, window);
  xcb_flush(c);

  bool shown = false;
  bool resting = true;  // no frame falls due until something moves
  long long next = nowNs();
  auto handle = [&](xcb_generic_event_t* e) {
    const int type = e->response_type & 0x7F;
    if (type == completion) {
      reading = false;
    } else if (type == XCB_EXPOSE) {
      const auto* x = reinterpret_cast<xcb_expose_event_t*>(e);
      xcb_shm_put_image(c, window, gc, std::uint16_t(width), std::uint16_t(height), x->x, x->y, x->width,
                        x->height, std::int16_t(x->x), std::int16_t(x->y), screen->root_depth,
                        XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment, 0);
      if (!shown) {
        shown = true;
        std::printf("stage %d %d %d\n", ox, oy, factor);
        std::fflush(stdout);
      }
    } else if (type == XCB_MOTION_NOTIFY) {
      const auto* m = reinterpret_cast<xcb_motion_notify_event_t*>(e);
      scene.pointerAt((m->event_x - ox) / factor, (m->event_y - oy) / factor);
      if (resting) {
        resting = false;
        // Back on the frames' cadence.
        const long long t = nowNs();
        if (next < t) next += (t - next + kFrameNs - 1) / kFrameNs * kFrameNs;
      }
    } else if (type == XCB_LEAVE_NOTIFY) {
      scene.pointerLeft();
    }
    std::free(e);
  };
  for (;;) {
    if (xcb_connection_has_error(c)) return 0;
    pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
    // To the nanosecond: a wait rounded to whole milliseconds would put a frame up to 1 ms late.
    const long long wait = std::max(0LL, next - nowNs());
    const timespec timeout{time_t(wait / 1'000'000'000), long(wait % 1'000'000'000)};
    // Sleeps only when no event is queued already.
    xcb_generic_event_t* e = xcb_poll_for_queued_event(c);
    if (!e && ppoll(&p, 1, resting ? nullptr : &timeout, nullptr) > 0) e = xcb_poll_for_event(c);
    for (; e; e = xcb_poll_for_event(c)) handle(e);
    xcb_flush(c);
    if (resting || nowNs() < next) continue;
    next += kFrameNs;
    if (next < nowNs()) next = nowNs() + kFrameNs;  // a frame missed is not made up

    const std::vector<Box>& boxes = scene.tick();
    if (boxes.empty()) {
      resting = true;
      continue;
    }
    while (reading) {
      xcb_generic_event_t* more = xcb_wait_for_event(c);
      if (!more) return 0;
      handle(more);
    }
    Box around;
    long sum = 0;
    for (const Box& b : boxes) {
      scene.compose(b, pixels, width, factor, ox, oy);
      around = around.united(b);
      sum += b.area() + kRequestPixels;
    }
    if (around.area() + kRequestPixels <= sum) {
      put(around, true);
    } else {
      for (std::size_t i = 0; i < boxes.size(); ++i) put(boxes[i], i + 1 == boxes.size());
    }
    reading = true;
    xcb_flush(c);
  }
}
