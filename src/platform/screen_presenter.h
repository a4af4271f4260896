#pragma once
// Puts boxes of a picture straight onto a widget's place in its X window, from memory shared
// with the X server: one request a frame, no wait for the server and no copy through the
// window's backing store. The picture is the widget's size and keeps what was last put, so a
// box the server has not read yet only ever holds the same or newer pixels.
//
// Only on an X11 display with shared memory passed as a descriptor (MIT-SHM 1.2) and a
// 24-bit true-colour window; create() returns null anywhere else, and the widget is painted
// through Qt as usual.

#include <QImage>
#include <QRegion>
#include <QSize>
#include <cstdint>
#include <memory>

class QWidget;

namespace vokt {

class ScreenPresenter {
 public:
  // For `widget`, which must be shown (its window then exists); null where it cannot work.
  static std::unique_ptr<ScreenPresenter> create(const QWidget& widget);
  ~ScreenPresenter();
  ScreenPresenter(const ScreenPresenter&) = delete;
  ScreenPresenter& operator=(const ScreenPresenter&) = delete;

  // Whether it still puts onto the window and at the size the widget now has.
  bool fits(const QWidget& widget) const;
  // The picture the boxes are put from: RGB32, the widget's size.
  QImage& picture() { return picture_; }
  // Puts the boxes of `region` (widget pixels) of the picture onto the window.
  void put(const QWidget& widget, const QRegion& region);

 private:
  ScreenPresenter() = default;

  void* connection_ = nullptr;  // the application's xcb_connection_t
  std::uint32_t window_ = 0;
  std::uint32_t gc_ = 0;
  std::uint32_t segment_ = 0;
  std::uint8_t depth_ = 0;
  void* memory_ = nullptr;
  std::size_t bytes_ = 0;
  QImage picture_;
};

}  // namespace vokt
