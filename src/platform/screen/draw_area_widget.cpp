// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/draw_area_widget.h"

#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "base/picture/draw_area.h"
#include "base/picture/pixel_scale.h"
#include "platform/screen/click_filter.h"
#include "platform/screen/screen_presenter.h"

namespace vokt {

DrawAreaWidget::DrawAreaWidget(DrawArea& area, QWidget* parent)
    : QWidget(parent), area_(area), screen_(new ScreenPresenter(*this)) {
  setFixedSize(area.width(), area.height());
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Only what the frame changed reaches the window system.
  area_.setPresentHandler([this] { presented(); });
  ClickFilter::onClick(this, [this] {
    if (onClick) onClick();
  });
}

DrawAreaWidget::~DrawAreaWidget() { area_.setPresentHandler({}); }

void DrawAreaWidget::presented() {
  // Each pixel of the screen's picture is written once, with its final colour.
  auto draw = [this](QImage& picture, const QRect& box) {
    area_.setFrontOnDemand(true);
    area_.drawShown(picture, QPoint(0, 0), scale_, pictureRect(box, scale_), box);
  };
  const QRegion rest = screen_->put(shownRegion(area_.presentedRegion(), scale_), draw);
  if (rest.isEmpty())
    ++paints_;
  else
    update(rest);
}

bool DrawAreaWidget::putsOnScreen() const { return screen_->active(); }

void DrawAreaWidget::setScale(int scale) {
  scale = std::max(1, scale);
  if (scale == scale_) return;
  scale_ = scale;
  setFixedSize(area_.width() * scale, area_.height() * scale);
  update();
}

namespace {

// Where the painter draws into an image of 32-bit pixels (the window's backing store, almost
// always) at a whole factor and a whole offset, the boxes go straight into it, enlarged as
// they are drawn. The painter's general path would blend the opaque pixels, a large box in
// pieces handed to worker threads and waited for.
bool paintStraight(QPainter& painter, DrawArea& area, const QRegion& region, int scale) {
  QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return false;
  auto& target = *static_cast<QImage*>(device);
  if (target.format() != QImage::Format_RGB32 && target.format() != QImage::Format_ARGB32 &&
      target.format() != QImage::Format_ARGB32_Premultiplied)
    return false;
  const QTransform t = painter.deviceTransform();
  const qreal ratio = t.m11();
  if (t.type() > QTransform::TxScale || t.m22() != ratio || ratio < 1 || ratio != std::floor(ratio) ||
      t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
    return false;
  const QPoint offset(int(t.dx()), int(t.dy()));
  // Drawn straight in, nothing else needs the area's front picture kept up to date.
  area.setFrontOnDemand(true);
  for (const QRect& r : region) {
    const QRect within(offset + r.topLeft() * int(ratio), r.size() * int(ratio));
    area.drawShown(target, offset, scale * int(ratio), pictureRect(r, scale), within);
  }
  return true;
}

}  // namespace

void DrawAreaWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  if (paintStraight(painter, area_, event->region(), scale_)) {
    ++paints_;
    return;
  }
  // Each pixel becomes a square of whole screen pixels, copied, never blended; the same on a
  // screen of device pixel ratio 2, where the window system's pixels are finer still.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  area_.setFrontOnDemand(false);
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
