#include "platform/draw_area_widget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "platform/draw_area.h"

namespace vokt {

DrawAreaWidget::DrawAreaWidget(DrawArea& area, QWidget* parent) : QWidget(parent), area_(area) {
  setFixedSize(area.width(), area.height());
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Only what the frame changed is repainted, and so copied to the window system.
  area_.setPresentHandler([this](const QImage&) { update(area_.presentedRegion()); });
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
  if (event->button() == Qt::LeftButton) leftDown_ = true;
  if (onMouseDown) onMouseDown(event->button(), p.x(), p.y());
}

void DrawAreaWidget::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = leftDown_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  if (event->button() == Qt::LeftButton) leftDown_ = false;
  if (click && onClick) onClick();
}

}  // namespace vokt
