// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shows a drawing area's presented picture and reports the pointer over it. The picture may be
// shown a whole number of times larger: the area still composes at its own size, and only the
// boxes a present changed are enlarged, pixel by pixel, as they are painted. The pointer is
// reported in the area's own pixels whatever the factor.

#include <QWidget>
#include <functional>

namespace vokt {

class DrawArea;
class ScreenPresenter;

class DrawAreaWidget : public QWidget {
  Q_OBJECT
 public:
  DrawAreaWidget(DrawArea& area, QWidget* parent);
  ~DrawAreaWidget() override;

  std::function<void(int x, int y)> onMouseMove;
  // Any button; the second press of a double click is none.
  std::function<void(Qt::MouseButton button, int x, int y)> onMouseDown;
  std::function<void()> onClick;  // a left press and release over the area
  // Shows the area `scale` times its size (1 or more).
  void setScale(int scale);
  int scale() const { return scale_; }
  // How many presents have reached the window, painted or put on the screen (for the frame
  // benchmarks).
  int paintCount() const { return paints_; }
  // Whether frames go straight onto the screen, past the window's backing store.
  bool putsOnScreen() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // After a present: puts what changed onto the screen where it can, and has the rest painted.
  void presented();

  DrawArea& area_;
  ScreenPresenter* screen_;
  int paints_ = 0;
  int scale_ = 1;
};

}  // namespace vokt
