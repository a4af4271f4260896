/*
 * Puts boxes of an RGB32 picture onto a widget's native X window from memory the X server reads
 * directly. create() checks for an xcb platform, a native window, MIT-SHM 1.2 and a matching
 * visual. It then maps a memfd of width × height × 4 bytes, attaches it to the server by
 * descriptor, makes a GC, and wraps the mapping as the picture. put() sends one shared-memory put
 * request per clipped box and flushes without waiting for a reply. fits() tells the caller when
 * the window or size has changed, and a new presenter must be made.
 */
#include "platform/screen_presenter.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>

namespace vokt {

namespace {

// Null unless Qt runs on xcb and exposes its connection; the presenter sends its requests on Qt's
// own connection.
xcb_connection_t* applicationConnection() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// The window the widget's pixels lie in, and where the widget lies in it.
QWidget* nativeHolder(const QWidget& widget) {
  // A widget without its own native window is drawn into its nearest native ancestor's window, so
  // put() offsets by the widget's place in it.
  return widget.internalWinId() ? const_cast<QWidget*>(&widget) : widget.nativeParentWidget();
}

bool sharedMemoryTakesDescriptors(xcb_connection_t* c) {
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
  if (!shm || !shm->present) return false;
  xcb_shm_query_version_reply_t* version = xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr);
  if (!version) return false;
  // Passing the segment as a descriptor needs MIT-SHM 1.2 or later: 1.1 gives false, 1.2 and 2.0
  // give true.
  const bool ok = version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 2);
  std::free(version);
  return ok;
}

// Pixels of the window's visual are laid out as an RGB32 picture's: 24-bit true colour, red
// in the high byte, 32 bits a pixel, least significant byte first.
bool laidOutAsPicture(xcb_connection_t* c, xcb_window_t window, std::uint8_t& depth) {
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
  bool ok = attributes && geometry && geometry->depth == 24;
  if (ok) {
    depth = geometry->depth;
    const xcb_setup_t* setup = xcb_get_setup(c);
    ok = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    bool thirtyTwoBits = false;
    // The entry for the window's depth decides whether such pixels take 32 bits each.
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
      if (f.data->depth == depth) thirtyTwoBits = f.data->bits_per_pixel == 32;
    bool trueColour = false;
    // The window's visual is looked up on every screen; its masks must match RGB32's 0xffRRGGBB
    // word in least-significant-byte-first order.
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
      for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d))
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
          if (v.data->visual_id == attributes->visual)
            trueColour = v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xFF0000 &&
                         v.data->green_mask == 0xFF00 && v.data->blue_mask == 0xFF;
    ok = ok && thirtyTwoBits && trueColour;
  }
  // A failed reply is null, and free() of null does nothing.
  std::free(attributes);
  std::free(geometry);
  return ok;
}

}  // namespace

std::unique_ptr<ScreenPresenter> ScreenPresenter::create(const QWidget& widget) {
  xcb_connection_t* c = applicationConnection();
  const QWidget* holder = nativeHolder(widget);
  // An empty widget would give a zero-length mapping.
  if (!c || !holder || !holder->internalWinId() || widget.size().isEmpty() || !sharedMemoryTakesDescriptors(c))
    return nullptr;
  std::unique_ptr<ScreenPresenter> p(new ScreenPresenter);
  p->connection_ = c;
  p->window_ = xcb_window_t(holder->internalWinId());
  // Returning null here destroys p; its destructor then finds no GC, segment or memory to release.
  if (!laidOutAsPicture(c, p->window_, p->depth_)) return nullptr;

  // For example, 800 × 600 gives 1,920,000 bytes.
  p->bytes_ = std::size_t(widget.width()) * std::size_t(widget.height()) * 4;
  const int fd = memfd_create("vokt-screen", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  // A new memfd has length zero until it is sized.
  if (ftruncate(fd, off_t(p->bytes_)) != 0) {
    close(fd);
    return nullptr;
  }
  void* memory = mmap(nullptr, p->bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  p->memory_ = memory;
  // The server is handed the descriptor, and libxcb closes our copy once it is sent.
  p->segment_ = xcb_generate_id(c);
  // Attached read-only; this is the only request whose reply is awaited.
  xcb_generic_error_t* error = xcb_request_check(c, xcb_shm_attach_fd_checked(c, p->segment_, fd, 1));
  if (error) {
    std::free(error);
    // Cleared so the destructor does not detach a segment the server refused.
    p->segment_ = 0;
    return nullptr;
  }
  p->gc_ = xcb_generate_id(c);
  // With graphics exposures off, the server sends no NoExposure event after each put.
  const std::uint32_t noExposures = 0;
  xcb_create_gc(c, p->gc_, p->window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  p->picture_ = QImage(static_cast<uchar*>(memory), widget.width(), widget.height(), widget.width() * 4,
                       QImage::Format_RGB32);
  // Opaque black, so pixels not yet drawn show black.
  p->picture_.fill(0xFF000000u);
  return p;
}

ScreenPresenter::~ScreenPresenter() {
  auto* c = static_cast<xcb_connection_t*>(connection_);
  // On a broken connection, requests are skipped, but the mapping is still released.
  if (c && !xcb_connection_has_error(c)) {
    if (gc_) xcb_free_gc(c, gc_);
    if (segment_) xcb_shm_detach(c, segment_);
    xcb_flush(c);
  }
  if (memory_) munmap(memory_, bytes_);
}

bool ScreenPresenter::fits(const QWidget& widget) const {
  const QWidget* holder = nativeHolder(widget);
  // If the widget moved to another native window or changed size, the caller needs a new
  // presenter.
  return holder && xcb_window_t(holder->internalWinId()) == window_ && widget.size() == picture_.size();
}

void ScreenPresenter::put(const QWidget& widget, const QRegion& region) {
  auto* c = static_cast<xcb_connection_t*>(connection_);
  const QWidget* holder = nativeHolder(widget);
  if (!holder) return;
  const QPoint at = widget.mapTo(holder, QPoint(0, 0));
  const QRect inside = picture_.rect();
  for (const QRect& box : region) {
    // Each box is clipped to the picture, so the 16-bit source coordinates stay in range.
    const QRect r = box & inside;
    if (r.isEmpty()) continue;
    xcb_shm_put_image(c, window_, gc_, std::uint16_t(picture_.width()), std::uint16_t(picture_.height()),
                      std::uint16_t(r.x()), std::uint16_t(r.y()), std::uint16_t(r.width()), std::uint16_t(r.height()),
                      std::int16_t(at.x() + r.x()), std::int16_t(at.y() + r.y()), depth_, XCB_IMAGE_FORMAT_Z_PIXMAP,
                      0, segment_, 0);
  }
  // Only flushed: boxes put later into the same memory may be read in place of these, never older
  // pixels.
  xcb_flush(c);
}

}  // namespace vokt
