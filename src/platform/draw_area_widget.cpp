#include "platform/draw_area_widget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "platform/click_filter.h"
#include "platform/draw_area.h"
#include "platform/pixel_scale.h"

namespace vokt {

DrawAreaWidget::DrawAreaWidget(DrawArea& area, QWidget* parent) : QWidget(parent), area_(area) {
  setFixedSize(area.width(), area.height());
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Only what the frame changed is repainted, and so copied to the window system.
  area_.setPresentHandler([this](const QImage&) { update(shownRegion(area_.presentedRegion(), scale_)); });
  ClickFilter::onClick(this, [this] {
    if (onClick) onClick();
  });
}

void DrawAreaWidget::setScale(int scale) {
  scale = std::max(1, scale);
  if (scale == scale_) return;
  scale_ = scale;
  setFixedSize(area_.width() * scale, area_.height() * scale);
  update();
}

void DrawAreaWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // Each pixel becomes a square of whole screen pixels, copied, never blended; the same on a
  // screen of device pixel ratio 2, where the window system's pixels are finer still.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  const QImage& front = area_.front();
  for (const QRect& r : event->region()) {
    if (scale_ == 1) {
      painter.drawImage(r.topLeft(), front, r);
      continue;
    }
    const QRect source = pictureRect(r, scale_) & front.rect();
    painter.drawImage(shownRect(source, scale_), front, source);
  }
  ++paints_;
}

void DrawAreaWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = picturePoint(event->position(), scale_);
  if (onMouseMove) onMouseMove(p.x(), p.y());
}

void DrawAreaWidget::mousePressEvent(QMouseEvent* event) {
  const QPoint p = picturePoint(event->position(), scale_);
  if (onMouseDown) onMouseDown(event->button(), p.x(), p.y());
}

}  // namespace vokt
