// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/screen_presenter.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "platform/screen/put_boxes.h"
#include "platform/screen/wayland_presenter.h"
#include "platform/screen/x11_connection.h"

namespace vokt {

namespace {

// The widget whose window the widget's pixels lie in.
const QWidget* nativeHolder(const QWidget& widget) {
  return widget.internalWinId() ? &widget : widget.nativeParentWidget();
}

// Whether the server takes shared memory as a descriptor (MIT-SHM 1.2) and the window's pixels
// are laid out as an RGB32 picture's: 24-bit true colour, red in the high byte, 32 bits a
// pixel, least significant byte first. The three questions go out together: one round trip.
bool suitable(xcb_connection_t* c, xcb_window_t window) {
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
  if (!shm || !shm->present) return false;
  const xcb_shm_query_version_cookie_t versionAsked = xcb_shm_query_version(c);
  const xcb_get_window_attributes_cookie_t attributesAsked = xcb_get_window_attributes(c, window);
  const xcb_get_geometry_cookie_t geometryAsked = xcb_get_geometry(c, window);
  xcb_shm_query_version_reply_t* version = xcb_shm_query_version_reply(c, versionAsked, nullptr);
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(c, attributesAsked, nullptr);
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, geometryAsked, nullptr);
  const bool descriptors =
      version && (version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 2));
  bool thirtyTwoBits = false;
  bool trueColour = false;
  const xcb_setup_t* setup = xcb_get_setup(c);
  if (attributes && geometry && geometry->depth == 24) {
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
      if (f.data->depth == 24) thirtyTwoBits = f.data->bits_per_pixel == 32;
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
      for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d))
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
          if (v.data->visual_id == attributes->visual)
            trueColour = v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xFF0000 &&
                         v.data->green_mask == 0xFF00 && v.data->blue_mask == 0xFF;
  }
  std::free(version);
  std::free(attributes);
  std::free(geometry);
  return descriptors && thirtyTwoBits && trueColour && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
}

// How far the server has come with this program's requests, as the events Qt takes from it
// say: every event but a keymap's carries the sequence number of the last request the server
// had handled when it made the event. Only the low 16 bits are read, which are as they came
// on the wire (Qt moves the rest of some events about).
class ServerProgress : public QAbstractNativeEventFilter {
 public:
  static ServerProgress& instance() {
    static ServerProgress progress;
    return progress;
  }

  // Whether an event taken after `seen` events says the request `sequence` is handled.
  bool handled(std::uint32_t sequence, std::uint64_t seen) const {
    return events_ != seen && std::int16_t(std::uint16_t(last_ - std::uint16_t(sequence))) >= 0;
  }
  std::uint64_t events() const { return events_; }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) == XCB_KEYMAP_NOTIFY) return false;
    last_ = event->sequence;
    ++events_;
    return false;
  }

 private:
  ServerProgress() { QCoreApplication::instance()->installNativeEventFilter(this); }

  std::uint16_t last_ = 0;
  std::uint64_t events_ = 0;
};

}  // namespace

// The shared picture, attached to the server, and what puts it onto one window.
struct ScreenPresenter::Segment {
  ~Segment() {
    if (!xcb_connection_has_error(c)) {
      if (gc) xcb_free_gc(c, gc);
      if (segment) xcb_shm_detach(c, segment);
      xcb_flush(c);
    }
    if (memory) munmap(memory, bytes);
  }

  // `populated`: its memory is made resident at once, not as it is first drawn into.
  static std::unique_ptr<Segment> create(const QWidget& widget, bool populated) {
    xcb_connection_t* c = applicationConnection();
    const QWidget* holder = nativeHolder(widget);
    if (!c || !holder || !holder->internalWinId()) return nullptr;
    const auto window = xcb_window_t(holder->internalWinId());
    if (!suitable(c, window)) return nullptr;
    auto s = std::make_unique<Segment>();
    s->c = c;
    s->window = window;
    s->bytes = std::size_t(widget.width()) * std::size_t(widget.height()) * 4;
    const int fd = memfd_create("vokt-screen", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    void* memory = ftruncate(fd, off_t(s->bytes)) == 0
                       ? mmap(nullptr, s->bytes, PROT_READ | PROT_WRITE,
                              MAP_SHARED | (populated ? MAP_POPULATE : 0), fd, 0)
                       : MAP_FAILED;
    if (memory == MAP_FAILED) {
      close(fd);
      return nullptr;
    }
    s->memory = memory;
    // The server is handed the descriptor; libxcb closes ours once it is sent.
    const xcb_shm_seg_t segment = xcb_generate_id(c);
    if (xcb_generic_error_t* error = xcb_request_check(c, xcb_shm_attach_fd_checked(c, segment, fd, 1))) {
      std::free(error);
      return nullptr;
    }
    s->segment = segment;
    s->gc = xcb_generate_id(c);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(c, s->gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    s->picture = QImage(static_cast<uchar*>(memory), widget.width(), widget.height(), widget.width() * 4,
                        QImage::Format_RGB32);
    return s;
  }

  bool fits(const QWidget& widget) const {
    const QWidget* holder = nativeHolder(widget);
    return holder && xcb_window_t(holder->internalWinId()) == window && widget.size() == picture.size();
  }

  // Puts the boxes. The server reads the picture when it handles the requests, so the picture
  // is free again once it is known to have handled the last of them.
  void put(const QList<QRect>& boxes, QPoint at) {
    for (const QRect& r : boxes)
      lastPut =
          xcb_shm_put_image(c, window, gc, std::uint16_t(picture.width()), std::uint16_t(picture.height()),
                            std::uint16_t(r.x()), std::uint16_t(r.y()), std::uint16_t(r.width()),
                            std::uint16_t(r.height()), std::int16_t(at.x() + r.x()),
                            std::int16_t(at.y() + r.y()), 24, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment, 0)
              .sequence;
    eventsAtPut = ServerProgress::instance().events();
    busy = true;
  }

  // Whether the server may still be reading the picture: neither an event since the put nor
  // the answer to a question asked after it (`answered`, if any) says it is done.
  bool beingRead(const std::optional<std::uint32_t>& answered) {
    if (busy && (ServerProgress::instance().handled(lastPut, eventsAtPut) ||
                 (answered && std::int32_t(*answered - lastPut) > 0)))
      busy = false;
    return busy;
  }

  xcb_connection_t* c = nullptr;
  xcb_window_t window = 0;
  xcb_gcontext_t gc = 0;
  xcb_shm_seg_t segment = 0;
  void* memory = nullptr;
  std::size_t bytes = 0;
  QImage picture;
  bool busy = false;              // a put of this picture the server may not have handled
  std::uint32_t lastPut = 0;      // the sequence number of its last request
  std::uint64_t eventsAtPut = 0;  // the events taken by then
};

ScreenPresenter::ScreenPresenter(QWidget& widget) : QObject(&widget), widget_(widget) {
  if (WaylandPresenter::available()) {
    wayland_ = new WaylandPresenter(widget, [this] { return covered(); });
    wayland_->setParent(this);
  }
}

void ScreenPresenter::withdraw() {
  if (wayland_) wayland_->withdraw();
}

ScreenPresenter::~ScreenPresenter() {
  if (asked_ && segments_[0] && !xcb_connection_has_error(segments_[0]->c))
    xcb_discard_reply(segments_[0]->c, *asked_);
}

ScreenPresenter::Segment* ScreenPresenter::freeSegment() {
  for (auto& s : segments_)
    if (s && !s->fits(widget_)) s.reset();
  // The pictures are made at once: asking the server whether it takes one may wait on it, and
  // a server too busy to finish the last put is no server to ask then. The first is made
  // resident now, for the first frame; the others cost no memory until a frame is drawn into
  // them, which a server that keeps up seldom makes the menu do.
  if (std::none_of(segments_.begin(), segments_.end(), [](const auto& s) { return s != nullptr; }) &&
      triedSize_ != widget_.size()) {
    for (std::size_t i = 0; i < segments_.size(); ++i) segments_[i] = Segment::create(widget_, i == 0);
    if (!segments_[0]) triedSize_ = widget_.size();
  }
  if (!segments_[0]) return nullptr;
  xcb_connection_t* c = segments_[0]->c;
  if (asked_) {
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (xcb_poll_for_reply(c, *asked_, &reply, &error)) {
      std::free(reply);
      std::free(error);
      answered_ = asked_;
      asked_.reset();
    }
  }
  for (auto& s : segments_)
    if (s && !s->beingRead(answered_)) return s.get();
  // Every picture is still being read (a server far behind): the question asked after the last
  // put is waited for.
  if (!asked_) asked_ = xcb_get_input_focus(c).sequence;
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus_cookie_t{*asked_}, nullptr));
  answered_ = asked_;
  asked_.reset();
  for (auto& s : segments_)
    if (s && !s->beingRead(answered_)) return s.get();
  return nullptr;
}

void ScreenPresenter::ask(Segment& after) {
  // A put that leaves another picture held asks the server how far it has come, so that the
  // held one is free by the next frame even where no event says so; one question covers every
  // put before it. Where every other picture is free, nothing is asked: the events the program
  // takes anyway (the pointer's, above all) often say it first.
  const bool othersHeld = std::any_of(segments_.begin(), segments_.end(), [&](const auto& s) {
    return s && s.get() != &after && s->beingRead(answered_);
  });
  if (othersHeld) {
    if (asked_) xcb_discard_reply(after.c, *asked_);
    asked_ = xcb_get_input_focus(after.c).sequence;
  }
  xcb_flush(after.c);
}

QRegion ScreenPresenter::put(const QRegion& region, const DrawBox& draw) {
  if (wayland_) return wayland_->put(region, draw);
  if (!widget_.isVisible() || widget_.devicePixelRatio() != 1) return region;
  Segment* segment = freeSegment();
  if (!segment) return region;
  QWindow* window = widget_.window()->windowHandle();
  if (window != watchedWindow_) {
    if (window) window->installEventFilter(this);
    watchedWindow_ = window;
  }
  const QRegion coveredNow = covered();
  const QRegion open = (region & widget_.rect()).subtracted(coveredNow);
  if (open.isEmpty()) return region;
  const QList<QRect> boxes = fewerBoxes(open, kRequestPixels, coveredNow);
  for (const QRect& box : boxes) draw(segment->picture, box);
  segment->put(boxes, widget_.mapTo(nativeHolder(widget_), QPoint(0, 0)));
  ask(*segment);
  return region.subtracted(open);
}

bool ScreenPresenter::active() const {
  return std::any_of(segments_.begin(), segments_.end(), [](const auto& s) { return s != nullptr; }) ||
         (wayland_ && wayland_->active());
}

QRegion ScreenPresenter::covered() const {
  QRegion covered;
  for (QObject* child : widget_.children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (w && !w->isWindow() && w->isVisible()) covered += w->geometry();
  }
  // Widgets above this one, or above any of its parents, up to the window.
  for (const QWidget* w = &widget_; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
    const QWidget* parent = w->parentWidget();
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(w)) + 1; i < siblings.size(); ++i) {
      auto* s = qobject_cast<QWidget*>(siblings[i]);
      if (s && !s->isWindow() && s->isVisible())
        covered += QRect(widget_.mapFrom(parent, s->pos()), s->size());
    }
  }
  return covered;
}

bool ScreenPresenter::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watchedWindow_ && event->type() == QEvent::Expose && active()) widget_.update();
  return QObject::eventFilter(watched, event);
}

}  // namespace vokt
