// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Puts boxes of a widget straight onto its place in its X window, from memory shared with the
// X server: one request, no wait for the server and no copy through the window's backing
// store. The shared picture is the widget's size; each of its pixels is written once a frame,
// with its final colour, and never while the server may still be reading the last frame's put
// of it: the events the program takes from the server say how far it has come, or else its
// answer to a question; a frame that comes before that goes into another picture (so a busy
// server shows a box late, never torn). Only where all three are still being read is the
// server waited for.
//
// What other widgets of the window cover is left to Qt to paint, as is everything on a
// display other than X11 with shared memory passed as a descriptor (MIT-SHM 1.2) and a 24-bit
// true-colour window, but Wayland (wayland_presenter.h). Where the window is exposed again, Qt would show its
// backing store's copy of the widget, which these puts leave behind, so the widget is then painted afresh.

#include <QImage>
#include <QObject>
#include <QRegion>
#include <QSize>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace vokt {

class WaylandPresenter;

class ScreenPresenter : public QObject {
 public:
  explicit ScreenPresenter(QWidget& widget);
  ~ScreenPresenter() override;

  // Draws the box `box` (widget pixels) of the widget as it is now into `picture`, the
  // widget's size, writing each pixel once.
  using DrawBox = std::function<void(QImage& picture, const QRect& box)>;
  // Puts what nothing covers of `region` (widget pixels) onto the screen, drawn by `draw`, and
  // returns the rest, for the widget to paint as usual. `draw` is kept and may be called again
  // after this returns (under Wayland, when a widget over this one moves): it refers to nothing
  // that lives only as long as the call.
  QRegion put(const QRegion& region, const DrawBox& draw);
  // Whether the last put reached the screen.
  bool active() const;
  // Leaves the widget to Qt's painting until the next put: what a surface of its own shows
  // (under Wayland) is taken off the screen, as it would stand over what Qt paints.
  void withdraw();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Segment;
  // A picture the server is not reading; null where none can be made.
  Segment* freeSegment();
  // Asks the server after a put into `after` where that is needed, and sends the requests.
  void ask(Segment& after);
  // What other widgets of the window cover of this one.
  QRegion covered() const;

  QWidget& widget_;
  std::array<std::unique_ptr<Segment>, 3> segments_;
  // The question asked after a put, not answered yet, and the last answer's sequence number:
  // the server had handled every request before it.
  std::optional<std::uint32_t> asked_;
  std::optional<std::uint32_t> answered_;
  QSize triedSize_;  // the size a segment could not be made for, not tried again
  QObject* watchedWindow_ = nullptr;
  // Under a Wayland compositor the frames go to a surface of the widget's own instead.
  WaylandPresenter* wayland_ = nullptr;
};

}  // namespace vokt
