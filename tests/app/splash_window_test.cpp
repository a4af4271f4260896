// The splash hands over at a left click on its picture, as everywhere else: not at the release
// of another button, nor of a press dragged off the picture.
#include "app/splash_window.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "support/mouse.h"

namespace vokt::test {
namespace {

TEST(SplashWindow, ALeftClickOnThePictureHandsOver) {
  const QPointF on(300, 200), off(700, 200);
  const struct {
    const char* name;
    Qt::MouseButton button;
    QPointF releasedAt;
    bool twice;  // a double click
    int handOvers;
  } cases[] = {
      {"left click", Qt::LeftButton, on, false, 1},
      {"double click", Qt::LeftButton, on, true, 1},
      {"right click", Qt::RightButton, on, false, 0},
      {"middle click", Qt::MiddleButton, on, false, 0},
      {"left press dragged off", Qt::LeftButton, off, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SplashWindow splash(SplashWindow::picture());
    int handOvers = 0;
    splash.onPictureClick = [&] { ++handOvers; };
    auto* picture = splash.findChild<QLabel*>();
    ASSERT_NE(picture, nullptr);
    clickWith(picture, c.button, on, c.releasedAt, c.twice);
    EXPECT_EQ(handOvers, c.handOvers);
  }
}

}  // namespace
}  // namespace vokt::test
