// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/click_filter.h"

#include <QMouseEvent>
#include <QWidget>

namespace vokt {

ClickFilter::ClickFilter(QWidget* widget, std::function<void()> onClick)
    : QObject(widget), widget_(widget), onClick_(std::move(onClick)) {
  widget->installEventFilter(this);
}

void ClickFilter::onClick(QWidget* widget, std::function<void()> onClick) {
  new ClickFilter(widget, std::move(onClick));
}

void ClickFilter::singlePresses(QWidget* widget) { new ClickFilter(widget, {}); }

bool ClickFilter::eventFilter(QObject* watched, QEvent* event) {
  if (watched != widget_) return false;
  switch (event->type()) {
    case QEvent::MouseButtonDblClick:
      // The widget saw the first press and release already; this one is swallowed whole.
      leftDown_ = false;
      return true;
    case QEvent::MouseButtonPress:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) leftDown_ = true;
      return false;
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      // A press dragged off the widget and let go elsewhere is no click.
      const bool click = leftDown_ && widget_->rect().contains(mouse->position().toPoint());
      leftDown_ = false;
      if (click && onClick_) onClick_();
      return false;
    }
    default:
      return false;
  }
}

}  // namespace vokt
