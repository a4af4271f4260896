#pragma once
// A drawing area: a back buffer of its size that a frame fills, copies surfaces into, blits
// image-list items onto and finally presents. The buffer is a plain picture, so the menu's
// drawing runs and is checked without a display; the widget that shows it listens to present.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <functional>

namespace vokt {

class ImageItem;

class DrawArea {
 public:
  DrawArea(int width, int height);

  int width() const { return back_.width(); }
  int height() const { return back_.height(); }

  // False while the area has no buffer to draw on (not yet initialised, or finalised).
  bool canDraw() const { return canDraw_; }
  void setCanDraw(bool can) { canDraw_ = can; }

  void fill(QRgb colour);                                    // 0xRRGGBB
  void copy(const QImage& surface, int x, int y);            // opaque copy, clipped
  void draw(const ImageItem& item, int x, int y);            // colour-keyed when transparent
  void drawText(int x, int y, const QString& text, const QFont& font, QRgb colour);
  void present();

  const QImage& backBuffer() const { return back_; }
  // The picture last presented.
  const QImage& front() const { return front_; }
  void setPresentHandler(std::function<void(const QImage&)> handler) { onPresent_ = std::move(handler); }
  int presentCount() const { return presents_; }

 private:
  QImage back_;
  QImage front_;
  bool canDraw_ = true;
  int presents_ = 0;
  std::function<void(const QImage&)> onPresent_;
};

}  // namespace vokt
