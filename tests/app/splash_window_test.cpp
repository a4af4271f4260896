// SPDX-License-Identifier: GPL-3.0-or-later
// The splash hands over at a left click on its picture, as everywhere else: not at the release
// of another button, nor of a press dragged off the picture.
#include "app/splash_window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QResource>
#include <QWidget>
#include <algorithm>

#include "app/splash_picture.h"
#include "base/picture/pixel_scale.h"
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
// picture the splash would draw now, pixel for pixel; runs that do not make a whole picture of
// the right size are refused.
TEST(SplashWindow, CarriesThePictureItWouldDraw) {
  const SplashPicture carried = SplashWindow::picture();
  ASSERT_FALSE(carried.isNull());
  // Read where it lies in the program, not drawn again nor copied.
  EXPECT_EQ(static_cast<const void*>(carried.runs().constData()),
            static_cast<const void*>(QResource(QStringLiteral(":/splash/picture.runs")).data()));
  const QImage drawn = drawSplashPicture();
  EXPECT_EQ(carried.toImage(), drawn);
  // Far smaller than the pixels themselves.
  EXPECT_LT(carried.runs().size(), drawn.sizeInBytes() / 8);

  const QByteArray runs = splashPictureRuns(drawn);
  EXPECT_EQ(SplashPicture::fromRuns(runs).toImage(), drawn);
  // A row read in part is that part of the row.
  QRgb part[100];
  carried.readRow(300, 250, 350, part);
  EXPECT_TRUE(std::equal(part, part + 100, reinterpret_cast<const QRgb*>(drawn.constScanLine(300)) + 250));

  EXPECT_TRUE(SplashPicture::fromRuns(runs.left(runs.size() - 8)).isNull());
  EXPECT_TRUE(SplashPicture::fromRuns(runs + QByteArray(8, 0)).isNull());
  EXPECT_TRUE(SplashPicture::fromRuns(QByteArray()).isNull());
  // The last run one pixel longer: its row is wider than the picture.
  QByteArray longRow = runs;
  const qsizetype lastLength = runs.size() - 8;
  longRow[lastLength] = char(longRow[lastLength] + 1);
  EXPECT_TRUE(SplashPicture::fromRuns(longRow).isNull());
  EXPECT_TRUE(splashPictureRuns(drawn.copy(0, 0, 320, 240)).isEmpty());
}

// Shown at any factor, the splash paints the picture with every pixel a sharp square.
TEST(SplashWindow, PaintsThePictureAtItsFactor) {
  const QImage drawn = drawSplashPicture();
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    SplashWindow splash(SplashWindow::picture(), scale);
    auto* picture = splash.findChild<QWidget*>(QStringLiteral("picture"));
    ASSERT_NE(picture, nullptr);
    const QImage shown = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, enlarged(drawn, scale));
  }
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
