// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Puts boxes of a widget onto a Wayland surface of its own, a sub-surface of its window's that
// lies exactly over the widget, from a few shared-memory buffers reused as the compositor lets
// them go: each frame writes only what changed since the buffer it takes last showed, and the
// compositor is told only of the boxes that changed. Qt's own backing store would copy the
// whole window into a fresh buffer for every frame the compositor still held the last one.
//
// Where the compositor offers viewports, each buffer reaches from the window's top left to the
// widget's bottom right, the widget's pixels where they lie in the window, and the surface
// shows only their part. A compositor that draws on the processor (weston's pixman renderer)
// resamples a sub-surface through its place in the window, pixel by pixel, unless the two
// together come to no move at all: then, for a window at the screen's top left (full screen, a
// kiosk), it copies the pixels as it would a window's own.
//
// The sub-surface takes no input: the pointer and the keys go to the window beneath, as ever.
// Where other widgets of the window cover this one, the sub-surface is see-through and Qt
// paints the window there; it follows them as they come, go and move (the window's every
// repaint looks). A widget that is hidden, moves or changes size (or whose window does) takes
// its sub-surface off the screen until its next frame, and Qt paints it meanwhile.

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRegion>
#include <QSize>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class QWindow;
struct wl_buffer;
struct wl_surface;
struct wl_subsurface;
struct wp_viewport;

namespace vokt {

class WaylandPresenter : public QObject {
 public:
  // Draws the box `box` (widget pixels) of the widget as it is now into `picture`, the
  // widget's size, writing each pixel once.
  using DrawBox = std::function<void(QImage& picture, const QRect& box)>;
  // What other widgets of the window cover of the widget, in its pixels.
  using Covered = std::function<QRegion()>;

  WaylandPresenter(QWidget& widget, Covered covered);
  ~WaylandPresenter() override;

  // Whether the application's display offers what this needs (a Wayland compositor with
  // sub-surfaces and shared memory).
  static bool available();

  // Puts what nothing covers of `region` onto the screen, drawn by `draw`, and returns the rest
  // for the widget to paint as usual; all of `region` where it cannot.
  QRegion put(const QRegion& region, const DrawBox& draw);
  // Whether the last put reached the screen.
  bool active() const { return mapped_; }
  // Takes the sub-surface off the screen until the next put, for Qt to paint the widget.
  void withdraw() { unmap(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Buffer;
  // The sub-surface over the widget in its window's present surface, made or moved as needed.
  bool placeSurface();
  void destroySurface();
  // Takes the sub-surface off the screen; every buffer is then drawn whole again.
  void unmap();
  // Shows the widget as it is now, where `changed` changed since the last commit and what
  // `covered` covers see-through; false if no buffer could be had.
  bool commit(const QRegion& changed, const QRegion& covered);
  Buffer* freeBuffer();
  // Where the widget's pixels lie in a buffer: where the widget lies in its window's surface
  // where the surface shows a part of its buffer (a viewport), else at the buffer's top left.
  QPoint bufferPlace() const;

  QWidget& widget_;
  Covered coveredBy_;
  DrawBox draw_;
  wl_surface* surface_ = nullptr;
  wl_subsurface* subsurface_ = nullptr;
  wp_viewport* viewport_ = nullptr;
  QRect source_;  // the part of the buffer the viewport shows
  wl_surface* parent_ = nullptr;
  QWindow* watchedWindow_ = nullptr;
  QPoint position_{-1, -1};
  std::vector<std::unique_ptr<Buffer>> buffers_;
  QRegion covered_;  // what the last commit left see-through
  QRegion pending_;  // changed, not yet told to the compositor
  bool mapped_ = false;
};

}  // namespace vokt
