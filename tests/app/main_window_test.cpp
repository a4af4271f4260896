// The main window's own widgets: its adverts animate only while the window can be seen; a
// banner slot opens its link at a left click on it, once for a double click, and not at
// another button or a press dragged off the slot.
#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMovie>

#include "support/fixture_disc.h"
#include "support/mouse.h"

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

QLabel* slotAt(MainWindow& window, int left) {
  for (QLabel* label : window.findChildren<QLabel*>())
    if (label->geometry() == QRect(left, 445, 130, 30)) return label;
  return nullptr;
}

TEST(MainWindow, ABannerSlotOpensItsLinkAtALeftClick) {
  FixtureDisc disc;
  disc.makeMinimal(1);
  disc.writeLines(QStringLiteral("Database/Control/gban2.txt"),
                  {QStringLiteral("*1"), QStringLiteral("Database\\Images\\ad.gif"),
                   QStringLiteral("http://two.example/")});
  TestProgram t(disc.root());
  t.start();
  MainWindow window(*t.program);
  QLabel* slot = slotAt(window, 314);
  ASSERT_NE(slot, nullptr);

  const QPointF on(60, 15), off(200, 15);
  const struct {
    const char* name;
    Qt::MouseButton button;
    QPointF releasedAt;
    bool twice;
    int opened;
  } cases[] = {
      {"left click", Qt::LeftButton, on, false, 1},
      {"double click", Qt::LeftButton, on, true, 1},
      {"right click", Qt::RightButton, on, false, 0},
      {"middle double click", Qt::MiddleButton, on, true, 0},
      {"left press dragged off", Qt::LeftButton, off, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t.ports.calls.clear();
    clickWith(slot, c.button, on, c.releasedAt, c.twice);
    EXPECT_EQ(t.ports.calls, QStringList(c.opened, QStringLiteral("shellOpen http://two.example/")));
  }
}

}  // namespace
}  // namespace vokt::test
