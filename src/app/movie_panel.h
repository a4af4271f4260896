// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The black movie panel of the main window: it shows the movie player's picture centred on
// black, and reports a click on it. Shown larger, the picture is enlarged by the same whole
// factor as the panel, pixel by pixel.

#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/movie/movie_player.h"

namespace vokt {

class MoviePanel : public QWidget {
  Q_OBJECT
 public:
  explicit MoviePanel(QWidget* parent = nullptr);
  void setPlayer(MoviePlayer* player);
  void setScale(int scale);
  std::function<void()> onClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPointer<MoviePlayer> player_;
  bool pressed_ = false;
  int scale_ = 1;
};

}  // namespace vokt
