// The main window's adverts animate only while the window can be seen.
#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMovie>

#include "support/fixture_disc.h"

namespace vokt::test {
namespace {

void settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// A minimised window's adverts stand still (no timer of theirs wakes the program) and go on
// when it is shown again; one that has played its last loop stays finished.
TEST(MainWindow, AdvertsPauseWhileMinimised) {
  QFile gif(
      QStringLiteral(VOKT_FIXTURES_DIR "/gif-test-suite-ancell/animation.gif"));  // four frames, looping
  if (!gif.open(QIODevice::ReadOnly)) GTEST_SKIP() << "no GIF fixtures";
  FixtureDisc disc;
  disc.makeMinimal(1);
  disc.writeBytes(QStringLiteral("Database/Images/ad.gif"), gif.readAll());
  TestProgram t(disc.root());
  t.start();
  MainWindow window(*t.program);
  window.show();
  settle();
  const QList<QMovie*> adverts = window.findChildren<QMovie*>();
  ASSERT_EQ(adverts.size(), 3);
  for (const QMovie* advert : adverts) EXPECT_EQ(advert->state(), QMovie::Running);
  adverts[2]->stop();  // as when a slot has played the file's own loop count

  const struct {
    const char* step;
    void (QWidget::*show)();
    QMovie::MovieState running;
  } steps[] = {
      {"minimised", &QWidget::showMinimized, QMovie::Paused},
      {"shown again", &QWidget::showNormal, QMovie::Running},
      {"hidden", &QWidget::hide, QMovie::Paused},
      {"shown", &QWidget::show, QMovie::Running},
  };
  for (const auto& step : steps) {
    (window.*step.show)();
    settle();
    EXPECT_EQ(adverts[0]->state(), step.running) << step.step;
    EXPECT_EQ(adverts[1]->state(), step.running) << step.step;
    EXPECT_EQ(adverts[2]->state(), QMovie::NotRunning) << step.step;
  }
}

}  // namespace
}  // namespace vokt::test
