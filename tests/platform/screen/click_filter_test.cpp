// SPDX-License-Identifier: GPL-3.0-or-later
// Clicks as the desktop has them: a left press on a widget and a left release over it; the
// second press of a double click is no new press, on a plain widget, a push button and a
// drawing area alike.
#include "platform/screen/click_filter.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <string>

#include "base/picture/draw_area.h"
#include "platform/screen/draw_area_widget.h"
#include "support/mouse.h"

namespace vokt {
namespace {

// One event: one letter for its kind and one for the button. "pl" press left, "rl" release
// left, "dl" the second press of a double click, "pr"/"rr" the right button; "ol" releases the
// left button off the widget (dragged away).
void send(QWidget* widget, const std::string& step) {
  const QEvent::Type type = step[0] == 'p'   ? QEvent::MouseButtonPress
                            : step[0] == 'd' ? QEvent::MouseButtonDblClick
                                             : QEvent::MouseButtonRelease;
  const Qt::MouseButton button = step[1] == 'l' ? Qt::LeftButton : Qt::RightButton;
  test::sendMouse(widget, type, button, step[0] == 'o' ? QPointF(widget->width() + 30, 5) : QPointF(5, 5));
}

void play(QWidget* widget, const char* steps) {
  const std::string all(steps);
  for (std::size_t i = 0; i < all.size(); i += 3) send(widget, all.substr(i, 2));
}

const struct {
  const char* name;
  const char* steps;
  int clicks;
} kCases[] = {
    {"left click", "pl rl", 1},
    {"double click", "pl rl dl rl", 1},
    {"two clicks apart", "pl rl pl rl", 2},
    {"double click, then a click", "pl rl dl rl pl rl", 2},
    {"right click", "pr rr", 0},
    {"right double click", "pr rr dr rr", 0},
    {"dragged off and let go", "pl ol", 0},
    {"release without a press", "rl", 0},
    {"left press, right release", "pl rr", 0},
};

TEST(ClickFilter, ClicksOnAWidget) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    QWidget widget;
    widget.resize(100, 40);
    int clicks = 0;
    ClickFilter::onClick(&widget, [&] { ++clicks; });
    play(&widget, c.steps);
    EXPECT_EQ(clicks, c.clicks);
  }
}

// A push button tells its own clicks; the filter only keeps a double click from pressing it
// a second time.
TEST(ClickFilter, PushButtonClicksOnceForADoubleClick) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    QPushButton button;
    button.resize(100, 40);
    ClickFilter::singlePresses(&button);
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    play(&button, c.steps);
    EXPECT_EQ(clicks, c.clicks);
  }
}

// The stage and the side panel: every press reports (any button), every click clicks; a
// double click is one press and one click.
TEST(ClickFilter, DrawingAreaPressesAndClicks) {
  const struct {
    const char* steps;
    int presses, clicks;
  } cases[] = {
      {"pl rl", 1, 1}, {"pl rl dl rl", 1, 1}, {"pr rr dr rr", 1, 0}, {"pl ol", 1, 0}, {"pl rl pl rl", 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.steps);
    DrawArea area(50, 40);
    DrawAreaWidget widget(area, nullptr);
    int presses = 0, clicks = 0;
    widget.onMouseDown = [&](Qt::MouseButton, int, int) { ++presses; };
    widget.onClick = [&] { ++clicks; };
    play(&widget, c.steps);
    EXPECT_EQ(presses, c.presses);
    EXPECT_EQ(clicks, c.clicks);
  }
}

}  // namespace
}  // namespace vokt
