// SPDX-License-Identifier: GPL-3.0-or-later
// The splash hands over at a left click on its picture, as everywhere else: not at the release
// of another button, nor of a press dragged off the picture.
#include "app/splash_window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QResource>
#include <QWidget>

#include "app/splash_picture.h"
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
    auto* picture = splash.findChild<QWidget*>(QStringLiteral("picture"));
    ASSERT_NE(picture, nullptr);
    clickWith(picture, c.button, on, c.releasedAt, c.twice);
    EXPECT_EQ(handOvers, c.handOvers);
  }
}

// The picture the program carries was drawn when it was built, with the same fonts: it is the
// picture the splash would draw now, pixel for pixel; pixels of any other size are refused.
TEST(SplashWindow, CarriesThePictureItWouldDraw) {
  const QImage carried = SplashWindow::picture();
  ASSERT_EQ(carried.size(), QSize(kSplashPictureWidth, kSplashPictureHeight));
  // Used where it lies in the program, not drawn again.
  EXPECT_EQ(carried.constBits(), QResource(QStringLiteral(":/splash/picture.rgb32")).data());
  EXPECT_EQ(carried, drawSplashPicture());

  const QByteArray pixels = splashPicturePixels(carried);
  EXPECT_EQ(splashPictureFromPixels(pixels), carried);
  EXPECT_TRUE(splashPictureFromPixels(pixels.left(pixels.size() - 4)).isNull());
  EXPECT_TRUE(splashPictureFromPixels(pixels + QByteArray(4, 0)).isNull());
  EXPECT_TRUE(splashPictureFromPixels(QByteArray()).isNull());
}

// The program stands on the task bar once, by its main window: the splash is of the kind
// window managers keep off it.
TEST(SplashWindow, StandsOffTheTaskBar) {
  SplashWindow splash(SplashWindow::picture());
  EXPECT_EQ(splash.windowType(), Qt::SplashScreen);
  EXPECT_TRUE(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// A close before the program has wired the splash is kept, so the program still ends; its
// first paint is told once.
TEST(SplashWindow, TellsAnEarlyCloseAndItsFirstPaint) {
  SplashWindow splash(SplashWindow::picture());
  int paints = 0;
  QObject::connect(&splash, &SplashWindow::painted, [&] { ++paints; });
  EXPECT_FALSE(splash.wasPainted());
  // Never shown, it is never painted: the wait ends at its bound.
  EXPECT_FALSE(splash.waitUntilPainted(1));
  splash.show();
  EXPECT_TRUE(splash.waitUntilPainted(10000));
  splash.repaint();
  EXPECT_TRUE(splash.wasPainted());
  EXPECT_EQ(paints, 1);

  EXPECT_FALSE(splash.closedEarly());
  splash.close();
  EXPECT_TRUE(splash.closedEarly());
  int closes = 0;
  SplashWindow wired(SplashWindow::picture());
  wired.onClose = [&] { ++closes; };
  wired.show();
  wired.close();
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(wired.closedEarly());
}

}  // namespace
}  // namespace vokt::test
