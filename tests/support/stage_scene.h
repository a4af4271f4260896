// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small stage for the presenters' tests: it composes a gradient and a keyed sprite, and its
// window also holds a widget of one colour over part of it.

#include <QImage>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include "base/picture/draw_area.h"
#include "base/picture/image_list.h"
#include "platform/screen/draw_area_widget.h"

namespace vokt::test {

constexpr int kWidth = 120;
constexpr int kHeight = 90;
const QPoint kStageAt(10, 20);
const QRect kCover(80, 60, 30, 20);  // the overlapping widget, in the stage's pixels
constexpr QRgb kCoverColour = 0xFF30C030u;

struct StageScene {
  StageScene(QSize windowSize, DrawArea::Presenting presenting) : area(kWidth, kHeight, presenting) {
    background = QImage(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) background.setPixel(x, y, qRgb(x * 2, y * 2, 128));
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(0xFFFF00FFu);  // the key
    for (int y = 2; y < 14; ++y)
      for (int x = 3; x < 21; ++x) picture.setPixel(x, y, qRgb(250, 200 - y * 5, x * 10));
    sprite.setPicture(picture);
    sprite.setTransparent(true);
    sprite.setKey(0xFF00FF);
    sprite.restore();

    window.setFixedSize(windowSize);
    stage = new DrawAreaWidget(area, &window);
    stage->move(kStageAt);
    cover = new QWidget(&window);
    cover->setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor::fromRgb(kCoverColour));
    cover->setPalette(palette);
    cover->setGeometry(kCover.translated(kStageAt));
    frame(0);
  }

  // A frame with the sprite at `x`.
  void frame(int x) {
    if (area.presenting() == DrawArea::Presenting::Retained) area.beginFrame();
    area.copy(background, 0, 0);
    area.draw(sprite, x, 30 + x / 3);
    area.present();
  }

  // The picture the stage should show now.
  QImage shouldShow() const {
    return area.presenting() == DrawArea::Presenting::Flip ? area.front() : area.recomposed();
  }

  DrawArea area;
  QImage background;
  ImageItem sprite;
  QWidget window;
  DrawAreaWidget* stage = nullptr;
  QWidget* cover = nullptr;
};

}  // namespace vokt::test
