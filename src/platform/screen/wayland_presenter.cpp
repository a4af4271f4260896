// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/wayland_presenter.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <viewporter-client-protocol.h>  // made by wayland-scanner in the build
#include <wayland-client.h>

#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <cstring>

#include "platform/screen/put_boxes.h"
#include "platform/screen/wayland_display.h"

namespace vokt {

namespace {

// The compositor's objects this needs, bound once for the process on a queue of its own, so
// Qt's handlers never see them and their events are taken only when a frame asks.
struct Globals {
  wl_display* display = nullptr;
  wl_event_queue* queue = nullptr;
  wl_registry* registry = nullptr;
  wl_compositor* compositor = nullptr;
  std::uint32_t compositorVersion = 0;
  wl_subcompositor* subcompositor = nullptr;
  wl_shm* shm = nullptr;
  wp_viewporter* viewporter = nullptr;  // where the compositor offers it
};

void registryGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                    std::uint32_t version) {
  auto* g = static_cast<Globals*>(data);
  if (std::strcmp(interface, wl_compositor_interface.name) == 0 && !g->compositor) {
    // Version 4 damages in buffer pixels.
    g->compositorVersion = std::min<std::uint32_t>(version, 4);
    g->compositor = static_cast<wl_compositor*>(
        wl_registry_bind(registry, name, &wl_compositor_interface, g->compositorVersion));
  } else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0 && !g->subcompositor) {
    g->subcompositor =
        static_cast<wl_subcompositor*>(wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0 && !g->shm) {
    g->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0 && !g->viewporter) {
    g->viewporter =
        static_cast<wp_viewporter*>(wl_registry_bind(registry, name, &wp_viewporter_interface, 1));
  }
}
void registryGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener = {registryGlobal, registryGlobalRemove};

// Made at the first use and kept for the life of the process (the connection is Qt's, closed
// when the application ends); null where the display lacks something.
Globals* globals() {
  static Globals* made = []() -> Globals* {
    wl_display* display = waylandDisplay();
    if (!display) return nullptr;
    auto* g = new Globals;
    g->display = display;
    g->queue = wl_display_create_queue(display);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), g->queue);
    g->registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    wl_registry_add_listener(g->registry, &kRegistryListener, g);
    if (wl_display_roundtrip_queue(display, g->queue) < 0 || !g->compositor || !g->subcompositor || !g->shm)
      return nullptr;  // kept: its objects may still be in the queue
    return g;
  }();
  return made;
}

// Takes the events that have come for the queue (a buffer let go), reading the connection if
// they are still in it, without waiting.
void takeEvents(Globals& g) {
  if (wl_display_prepare_read_queue(g.display, g.queue) == 0) {
    wl_display_flush(g.display);
    pollfd connection{wl_display_get_fd(g.display), POLLIN, 0};
    if (poll(&connection, 1, 0) > 0)
      wl_display_read_events(g.display);
    else
      wl_display_cancel_read(g.display);
  }
  wl_display_dispatch_queue_pending(g.display, g.queue);
}

}  // namespace

// One shared-memory buffer holding the widget's pixels at `at`, and what it lacks of the widget
// as it is now.
struct WaylandPresenter::Buffer {
  ~Buffer() {
    if (buffer) wl_buffer_destroy(buffer);
    if (memory) munmap(memory, bytes);
  }

  // The buffer reaches from its top left to the widget's bottom right; the pixels before `at` are
  // never written nor shown (a file of shared memory holds no pages for them).
  static std::unique_ptr<Buffer> create(Globals& g, QSize size, QPoint at) {
    const QSize whole(at.x() + size.width(), at.y() + size.height());
    const int stride = whole.width() * 4;
    auto b = std::make_unique<Buffer>();
    b->at = at;
    b->bytes = std::size_t(stride) * std::size_t(whole.height());
    const int fd = memfd_create("vokt-wayland", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    void* memory = ftruncate(fd, off_t(b->bytes)) == 0
                       ? mmap(nullptr, b->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                       : MAP_FAILED;
    if (memory == MAP_FAILED) {
      close(fd);
      return nullptr;
    }
    b->memory = memory;
    wl_shm_pool* pool = wl_shm_create_pool(g.shm, fd, int(b->bytes));
    // Premultiplied, so what other widgets cover can be see-through.
    b->buffer =
        wl_shm_pool_create_buffer(pool, 0, whole.width(), whole.height(), stride, WL_SHM_FORMAT_ARGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    static const wl_buffer_listener kListener = {
        [](void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }};
    wl_buffer_add_listener(b->buffer, &kListener, b.get());
    b->picture = QImage(
        static_cast<uchar*>(memory) + std::size_t(at.y()) * std::size_t(stride) + std::size_t(at.x()) * 4,
        size.width(), size.height(), stride, QImage::Format_ARGB32_Premultiplied);
    b->stale = QRect(QPoint(0, 0), size);
    return b;
  }

  wl_buffer* buffer = nullptr;
  void* memory = nullptr;
  std::size_t bytes = 0;
  QImage picture;     // the widget's pixels
  QPoint at;          // where they lie in the buffer
  bool busy = false;  // held by the compositor
  QRegion stale;      // where it differs from what the widget shows now
};

WaylandPresenter::WaylandPresenter(QWidget& widget, Covered covered)
    : QObject(&widget), widget_(widget), coveredBy_(std::move(covered)) {
  widget_.installEventFilter(this);
}

WaylandPresenter::~WaylandPresenter() { destroySurface(); }

bool WaylandPresenter::available() { return globals() != nullptr; }

QRegion WaylandPresenter::put(const QRegion& region, const DrawBox& draw) {
  if (!widget_.isVisible() || widget_.devicePixelRatio() != 1 || !placeSurface()) {
    unmap();
    return region;
  }
  draw_ = draw;
  const QRect whole = widget_.rect();
  const QRegion covered = coveredBy_() & whole;
  const QRegion changed = ((region & whole) - covered) + (covered ^ covered_);
  if (!commit(changed, covered)) {
    // No buffer to draw in: Qt paints the widget, with the surface of its own out of the way.
    unmap();
    return region;
  }
  return region & covered;
}

bool WaylandPresenter::placeSurface() {
  Globals* g = globals();
  QWindow* window = widget_.window()->windowHandle();
  wl_surface* parent = g ? waylandSurface(window) : nullptr;
  if (!parent) return false;
  if (window != watchedWindow_) {
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    window->installEventFilter(this);
    watchedWindow_ = window;
    // Qt's widgets ask their window's repaints of the top-level widget.
    widget_.window()->installEventFilter(this);
  }
  if (parent != parent_) {
    destroySurface();
    surface_ = wl_compositor_create_surface(g->compositor);
    // No input: the pointer goes to the window beneath.
    wl_region* none = wl_compositor_create_region(g->compositor);
    wl_surface_set_input_region(surface_, none);
    wl_region_destroy(none);
    subsurface_ = wl_subcompositor_get_subsurface(g->subcompositor, surface_, parent);
    if (g->viewporter) viewport_ = wp_viewporter_get_viewport(g->viewporter, surface_);
    // Its frames show as they are committed, not with the window's next repaint.
    wl_subsurface_set_desync(subsurface_);
    parent_ = parent;
  }
  // The window's surface holds its decorations too, around the widgets.
  const QMargins frame = window->frameMargins();
  const QPoint at = widget_.mapTo(widget_.window(), QPoint(0, 0)) + QPoint(frame.left(), frame.top());
  if (at != position_) {
    // The buffers hold the widget where it lies in the window: made afresh for the new place.
    if (viewport_) {
      unmap();
      buffers_.clear();
    }
    wl_subsurface_set_position(subsurface_, at.x(), at.y());
    position_ = at;
    // The place takes effect with the window's next commit: a pixel of it repainted.
    widget_.update(QRect(0, 0, 1, 1));
  }
  return true;
}

void WaylandPresenter::destroySurface() {
  if (viewport_) wp_viewport_destroy(viewport_);
  viewport_ = nullptr;
  source_ = QRect();
  if (subsurface_) wl_subsurface_destroy(subsurface_);
  if (surface_) wl_surface_destroy(surface_);
  subsurface_ = nullptr;
  surface_ = nullptr;
  parent_ = nullptr;
  position_ = QPoint(-1, -1);
  buffers_.clear();
  covered_ = QRegion();
  pending_ = QRegion();
  mapped_ = false;
  if (Globals* g = globals()) wl_display_flush(g->display);
}

void WaylandPresenter::unmap() {
  if (!mapped_ || !surface_) return;
  wl_surface_attach(surface_, nullptr, 0, 0);
  wl_surface_commit(surface_);
  wl_display_flush(globals()->display);
  mapped_ = false;
  // Shown again, it shows everything afresh.
  for (auto& b : buffers_) b->stale = b->picture.rect();
  covered_ = QRegion();
  pending_ = QRegion();
}

WaylandPresenter::Buffer* WaylandPresenter::freeBuffer() {
  Globals& g = *globals();
  takeEvents(g);
  const QSize size = widget_.size();
  for (int tries = 0; tries < 2; ++tries) {
    for (auto& b : buffers_)
      if (!b->busy) return b.get();
    // Three are enough where the compositor holds one it shows and one it is about to.
    if (buffers_.size() < 3) {
      std::unique_ptr<Buffer> made = Buffer::create(g, size, bufferPlace());
      if (!made) return nullptr;
      buffers_.push_back(std::move(made));
      return buffers_.back().get();
    }
    // All held: the compositor lets go of those it has replaced once it has read the commits.
    wl_display_roundtrip_queue(g.display, g.queue);
  }
  return nullptr;
}

QPoint WaylandPresenter::bufferPlace() const { return viewport_ ? position_ : QPoint(0, 0); }

bool WaylandPresenter::commit(const QRegion& changed, const QRegion& covered) {
  if (!buffers_.empty() &&
      (buffers_.front()->picture.size() != widget_.size() || buffers_.front()->at != bufferPlace())) {
    unmap();
    buffers_.clear();
  }
  Buffer* b = freeBuffer();
  const QRect whole = widget_.rect();
  pending_ += changed;
  if (!mapped_) pending_ = whole;
  for (auto& other : buffers_)
    if (other.get() != b) other->stale += changed;
  // Without a buffer the change waits for the next commit, which brings it with its own.
  if (!b) return false;
  const QRegion paint = b->stale + changed;
  for (const QRect& r : paint - covered) draw_(b->picture, r);
  for (const QRect& r : paint& covered)
    for (int y = r.top(); y <= r.bottom(); ++y)
      std::memset(b->picture.scanLine(y) + r.left() * 4, 0, std::size_t(r.width()) * 4);
  b->stale = QRegion();

  Globals& g = *globals();
  if (covered != covered_ || !mapped_) {
    wl_region* opaque = wl_compositor_create_region(g.compositor);
    for (const QRect& r : QRegion(whole) - covered)
      wl_region_add(opaque, r.x(), r.y(), r.width(), r.height());
    wl_surface_set_opaque_region(surface_, opaque);
    wl_region_destroy(opaque);
    covered_ = covered;
  }
  const QRect source(b->at, b->picture.size());
  if (viewport_ && source != source_) {
    wp_viewport_set_source(viewport_, wl_fixed_from_int(source.x()), wl_fixed_from_int(source.y()),
                           wl_fixed_from_int(source.width()), wl_fixed_from_int(source.height()));
    wp_viewport_set_destination(viewport_, source.width(), source.height());
    source_ = source;
  }
  wl_surface_attach(surface_, b->buffer, 0, 0);
  for (const QRect& r : fewerBoxes(pending_, kDamagePixels)) {
    if (g.compositorVersion >= 4)
      wl_surface_damage_buffer(surface_, b->at.x() + r.x(), b->at.y() + r.y(), r.width(), r.height());
    else
      wl_surface_damage(surface_, r.x(), r.y(), r.width(), r.height());
  }
  wl_surface_commit(surface_);
  wl_display_flush(g.display);
  b->busy = true;
  pending_ = QRegion();
  mapped_ = true;
  return true;
}

bool WaylandPresenter::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  const bool moved = type == QEvent::Hide || type == QEvent::Resize || type == QEvent::Move;
  if ((watched == &widget_ && moved) ||
      (watched == widget_.window() && (type == QEvent::Resize || type == QEvent::WindowStateChange))) {
    // Qt paints the widget where it goes on showing, at its new place or size (also where the
    // window's decorations come or go); the sub-surface would stand in its way until the next
    // frame.
    unmap();
  } else if (watched == watchedWindow_ && event->type() == QEvent::Hide) {
    // The window's surface goes with it; shown again it has another.
    destroySurface();
  } else if (event->type() == QEvent::UpdateRequest && mapped_ && draw_ && widget_.isVisible() &&
             (watched == watchedWindow_ || watched == widget_.window())) {
    // The window is about to repaint: a widget over this one may have come, gone or moved.
    const QRegion covered = coveredBy_() & widget_.rect();
    if (covered != covered_) commit(covered ^ covered_, covered);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace vokt
