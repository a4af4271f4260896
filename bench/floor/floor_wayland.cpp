// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of presenting under a Wayland compositor: the menu's window (639 x 482, black) with
// the stage at (121, 0) on a wl_shm surface, 60 frames a second while something moves, each
// frame composing only the boxes that changed into a buffer the compositor has released and
// damaging only those boxes. Three buffers take turns: a buffer is brought up to date by the
// boxes of the frames it missed, never copied whole. A frame that changes nothing commits
// nothing, and with nothing moving the program sleeps until the pointer moves.
//
//   floor_wayland DISC
//
// The toplevel is titled "floor_wayland"; once the first buffer is committed it prints
// "stage 121 0 1" (the stage's top left in the surface, the factor).

#include <poll.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "floor_scene.h"
#include "xdg-shell-client-protocol.h"

namespace {

using floor_bench::Box;

constexpr int kWidth = floor_bench::kSceneWidth;
constexpr int kHeight = floor_bench::kSceneHeight;
constexpr int kStageX = floor_bench::kStageLeft;
constexpr long long kFrameNs = 16'666'667;
constexpr int kBuffers = 3;

long long nowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

struct Buffer {
  wl_buffer* buffer = nullptr;
  std::uint32_t* pixels = nullptr;
  bool busy = false;        // held by the compositor until it releases it
  std::vector<Box> behind;  // stage boxes of frames it missed
};

struct Client {
  floor_bench::Scene scene;
  wl_display* display = nullptr;
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  wl_seat* seat = nullptr;
  wl_pointer* pointer = nullptr;
  xdg_wm_base* wmBase = nullptr;
  wl_surface* surface = nullptr;
  xdg_surface* xdgSurface = nullptr;
  xdg_toplevel* toplevel = nullptr;
  Buffer buffers[kBuffers];
  bool configured = false;
  bool closed = false;
  bool resting = true;
  long long next = 0;

  void wake() {
    if (!resting) return;
    resting = false;
    const long long t = nowNs();
    if (next < t) next += (t - next + kFrameNs - 1) / kFrameNs * kFrameNs;
  }
};

void bufferRelease(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }
const wl_buffer_listener kBufferListener = {bufferRelease};

void wmPing(void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener kWmBaseListener = {wmPing};

void surfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
  xdg_surface_ack_configure(surface, serial);
  static_cast<Client*>(data)->configured = true;
}
const xdg_surface_listener kSurfaceListener = {surfaceConfigure};

// The window keeps its size whatever the compositor suggests; a full-screen shell centres it.
void toplevelConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {}
void toplevelClose(void* data, xdg_toplevel*) { static_cast<Client*>(data)->closed = true; }
const xdg_toplevel_listener kToplevelListener = {toplevelConfigure, toplevelClose};

void pointerEnter(void* data, wl_pointer*, std::uint32_t, wl_surface*, wl_fixed_t x, wl_fixed_t y) {
  auto* c = static_cast<Client*>(data);
  c->scene.pointerAt(wl_fixed_to_int(x) - kStageX, wl_fixed_to_int(y));
  c->wake();
}
void pointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface*) {
  static_cast<Client*>(data)->scene.pointerLeft();
}
void pointerMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
  auto* c = static_cast<Client*>(data);
  c->scene.pointerAt(wl_fixed_to_int(x) - kStageX, wl_fixed_to_int(y));
  c->wake();
}
void pointerButton(void*, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void pointerAxis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
void pointerFrame(void*, wl_pointer*) {}
void pointerAxisSource(void*, wl_pointer*, std::uint32_t) {}
void pointerAxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void pointerAxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
const wl_pointer_listener kPointerListener = {pointerEnter,      pointerLeave,    pointerMotion,
                                              pointerButton,     pointerAxis,     pointerFrame,
                                              pointerAxisSource, pointerAxisStop, pointerAxisDiscrete};

void seatCapabilities(void* data, wl_seat* seat, std::uint32_t caps) {
  auto* c = static_cast<Client*>(data);
  if ((caps & WL_SEAT_CAPABILITY_POINTER) && !c->pointer) {
    c->pointer = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(c->pointer, &kPointerListener, c);
  }
}
void seatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = {seatCapabilities, seatName};

void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t version) {
  auto* c = static_cast<Client*>(data);
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    c->compositor =
        static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    c->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !c->seat) {
    c->seat =
        static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 5u)));
    wl_seat_add_listener(c->seat, &kSeatListener, c);
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
    c->wmBase = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    xdg_wm_base_add_listener(c->wmBase, &kWmBaseListener, c);
  }
}
void globalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener = {global, globalRemove};

// Overlapping boxes become one, so no pixel is composed twice.
void merge(std::vector<Box>& boxes) {
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < boxes.size() && !merged; ++i)
      for (std::size_t j = i + 1; j < boxes.size(); ++j)
        if (boxes[i].intersects(boxes[j])) {
          boxes[i] = boxes[i].united(boxes[j]);
          boxes.erase(boxes.begin() + std::ptrdiff_t(j));
          merged = true;
          break;
        }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DISC\n", argv[0]);
    return 2;
  }
  static Client c;
  if (!c.scene.load(argv[1])) return 1;
  c.display = wl_display_connect(nullptr);
  if (!c.display) {
    std::fprintf(stderr, "floor_wayland: no Wayland display\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(c.display);
  wl_registry_add_listener(registry, &kRegistryListener, &c);
  wl_display_roundtrip(c.display);
  wl_display_roundtrip(c.display);
  if (!c.compositor || !c.shm || !c.wmBase) {
    std::fprintf(stderr, "floor_wayland: the compositor lacks wl_compositor, wl_shm or xdg_wm_base\n");
    return 1;
  }

  // One pool for the buffers, each the window's size, black with the stage still to compose.
  const int stride = kWidth * 4;
  const std::size_t each = std::size_t(stride) * kHeight;
  const int fd = memfd_create("floor-wayland", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, off_t(each * kBuffers)) != 0) return 1;
  auto* memory =
      static_cast<std::uint8_t*>(mmap(nullptr, each * kBuffers, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
  if (memory == MAP_FAILED) return 1;
  std::memset(memory, 0, each * kBuffers);
  wl_shm_pool* pool = wl_shm_create_pool(c.shm, fd, int(each * kBuffers));
  const Box stage{0, 0, floor_bench::kStageWidth, floor_bench::kStageHeight};
  for (int i = 0; i < kBuffers; ++i) {
    Buffer& b = c.buffers[i];
    b.buffer =
        wl_shm_pool_create_buffer(pool, int(each) * i, kWidth, kHeight, stride, WL_SHM_FORMAT_XRGB8888);
    wl_buffer_add_listener(b.buffer, &kBufferListener, &b);
    b.pixels = reinterpret_cast<std::uint32_t*>(memory + each * std::size_t(i));
    b.behind.push_back(stage);
  }

  c.surface = wl_compositor_create_surface(c.compositor);
  c.xdgSurface = xdg_wm_base_get_xdg_surface(c.wmBase, c.surface);
  xdg_surface_add_listener(c.xdgSurface, &kSurfaceListener, &c);
  c.toplevel = xdg_surface_get_toplevel(c.xdgSurface);
  xdg_toplevel_add_listener(c.toplevel, &kToplevelListener, &c);
  xdg_toplevel_set_title(c.toplevel, "floor_wayland");
  xdg_toplevel_set_app_id(c.toplevel, "floor_wayland");
  xdg_toplevel_set_min_size(c.toplevel, kWidth, kHeight);
  xdg_toplevel_set_max_size(c.toplevel, kWidth, kHeight);
  wl_surface_commit(c.surface);
  while (!c.configured)
    if (wl_display_dispatch(c.display) < 0) return 1;

  // Brings a released buffer up to date with `boxes` (this frame's) and commits it, damaging
  // only those; false when the compositor holds every buffer.
  auto present = [&](const std::vector<Box>& boxes, bool whole) {
    Buffer* free = nullptr;
    for (Buffer& b : c.buffers)
      if (!b.busy) {
        free = &b;
        break;
      }
    for (Buffer& b : c.buffers)
      if (&b != free) {
        b.behind.insert(b.behind.end(), boxes.begin(), boxes.end());
        merge(b.behind);
      }
    if (!free) return false;
    free->behind.insert(free->behind.end(), boxes.begin(), boxes.end());
    merge(free->behind);
    for (const Box& b : free->behind) c.scene.compose(b, free->pixels, kWidth, 1, kStageX, 0);
    free->behind.clear();
    wl_surface_attach(c.surface, free->buffer, 0, 0);
    if (whole) {
      wl_surface_damage_buffer(c.surface, 0, 0, kWidth, kHeight);
    } else {
      for (const Box& b : boxes) wl_surface_damage_buffer(c.surface, kStageX + b.x, b.y, b.w, b.h);
    }
    wl_surface_commit(c.surface);
    free->busy = true;
    return true;
  };
  present({}, true);
  wl_display_flush(c.display);
  std::printf("stage %d 0 1\n", kStageX);
  std::fflush(stdout);

  // Boxes of frames no buffer was free for, shown with the next frame that finds one.
  std::vector<Box> waiting;
  c.next = nowNs();
  while (!c.closed) {
    while (wl_display_prepare_read(c.display) != 0) wl_display_dispatch_pending(c.display);
    if (wl_display_flush(c.display) < 0 && errno != EAGAIN) return 0;
    pollfd p{wl_display_get_fd(c.display), POLLIN, 0};
    const long long wait = std::max(0LL, c.next - nowNs());
    const timespec timeout{time_t(wait / 1'000'000'000), long(wait % 1'000'000'000)};
    if (ppoll(&p, 1, c.resting ? nullptr : &timeout, nullptr) > 0) {
      if (wl_display_read_events(c.display) < 0) return 0;
    } else {
      wl_display_cancel_read(c.display);
    }
    if (wl_display_dispatch_pending(c.display) < 0) return 0;
    if (c.resting || nowNs() < c.next) continue;
    c.next += kFrameNs;
    if (c.next < nowNs()) c.next = nowNs() + kFrameNs;  // a frame missed is not made up

    const std::vector<Box>& boxes = c.scene.tick();
    if (boxes.empty() && waiting.empty()) {
      c.resting = true;
      continue;
    }
    waiting.insert(waiting.end(), boxes.begin(), boxes.end());
    merge(waiting);
    if (present(waiting, false)) waiting.clear();
    wl_display_flush(c.display);
  }
  return 0;
}
