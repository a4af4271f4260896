// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/movie_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace vokt {

MoviePanel::MoviePanel(QWidget* parent) : QWidget(parent) {
  // paintEvent paints every pixel itself, black around the picture included, so Qt need not clear
  // the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::ArrowCursor);
}

void MoviePanel::setPlayer(MoviePlayer* player) {
  if (player_) disconnect(player_, nullptr, this, nullptr);
  player_ = player;
  // Each new picture from the player repaints the panel; the disconnect above stops an earlier
  // player from doing so.
  if (player_) connect(player_, &MoviePlayer::pictureChanged, this, qOverload<>(&QWidget::update));
  update();
}

void MoviePanel::setScale(int scale) {
  // Kept at 1 or more, as paintEvent divides by it.
  scale_ = std::max(1, scale);
  update();
}

void MoviePanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QImage* picture = player_ ? &player_->picture() : nullptr;
  if (!picture || picture->isNull()) {
    p.fillRect(rect(), Qt::black);
    return;
  }
  // A picture of the panel's size covers it; a smaller one sits in the middle of black.
  const QPoint at((width() / scale_ - picture->width()) / 2, (height() / scale_ - picture->height()) / 2);
  // Example: a 660x500 panel at scale 2 is 330x250 picture pixels, so a 320x240 picture sits at
  // (5,5) and is drawn at (10,10), 640x480.
  const QRect placed(at * scale_, picture->size() * scale_);
  if (placed != rect()) {
    const QRegion around = QRegion(rect()).subtracted(placed);
    for (const QRect& r : around) p.fillRect(r, Qt::black);
  }
  // No smoothing, so each picture pixel becomes a plain scale-by-scale block.
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.drawImage(placed, *picture);
}

// A click needs a left press, then a left release inside the panel; a press of any other button
// cancels a pending one.
void MoviePanel::mousePressEvent(QMouseEvent* event) { pressed_ = event->button() == Qt::LeftButton; }

void MoviePanel::mouseReleaseEvent(QMouseEvent* event) {
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  if (click && onClick) onClick();
}

}  // namespace vokt
