// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A click as the desktop has it: a left press on a widget and a left release over it. The
// second press of a double click is no new press, so a double click acts as one click.

#include <QObject>
#include <functional>

class QWidget;

namespace vokt {

class ClickFilter : public QObject {
 public:
  // Calls `onClick` at each click on `widget`. The filter belongs to the widget.
  static void onClick(QWidget* widget, std::function<void()> onClick);
  // For a widget that tells its own clicks (a push button, a drawing area's press): the
  // second press of a double click does not reach it.
  static void singlePresses(QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ClickFilter(QWidget* widget, std::function<void()> onClick);
  QWidget* widget_;
  std::function<void()> onClick_;
  bool leftDown_ = false;
};

}  // namespace vokt
