#include "platform/draw_area_widget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "platform/click_filter.h"
#include "platform/draw_area.h"

namespace vokt {

DrawAreaWidget::DrawAreaWidget(DrawArea& area, QWidget* parent) : QWidget(parent), area_(area) {
  setFixedSize(area.width(), area.height());
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Only what the frame changed is repainted, and so copied to the window system.
  area_.setPresentHandler([this](const QImage&) { update(area_.presentedRegion()); });
  ClickFilter::onClick(this, [this] {
    if (onClick) onClick();
  });
}

void DrawAreaWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QImage& front = area_.front();
  for (const QRect& r : event->region()) painter.drawImage(r.topLeft(), front, r);
  ++paints_;
}

void DrawAreaWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (onMouseMove) onMouseMove(p.x(), p.y());
}

void DrawAreaWidget::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (onMouseDown) onMouseDown(event->button(), p.x(), p.y());
}

}  // namespace vokt
