// The main window's own widgets: its adverts animate only while the window can be seen; a
// banner slot opens its link at a left click on it, once for a double click, and not at
// another button or a press dragged off the slot; a double click on a side-panel header opens
// it and leaves it open, and one on a bottom label opens its dialog once.
#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMovie>

#include "platform/draw_area_widget.h"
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

TEST(MainWindow, ADoubleClickOnTheSidePanelOrALabelIsOneClick) {
  FixtureDisc disc;
  disc.makeMinimal(1);
  TestProgram t(disc.root());
  t.start();
  t.frames(1);  // the first frame draws the panel and maps its rows
  MainWindow window(*t.program);
  DrawAreaWidget* panel = nullptr;
  for (DrawAreaWidget* area : window.findChildren<DrawAreaWidget*>())
    if (area->pos() == QPoint(0, 80)) panel = area;
  ASSERT_NE(panel, nullptr);
  const QPointF demos(40, 24);
  clickWith(panel, Qt::LeftButton, demos, demos, true);
  EXPECT_EQ(t.m.PanelOpenMask, QStringLiteral("10000"));
  clickWith(panel, Qt::LeftButton, demos, demos);
  EXPECT_EQ(t.m.PanelOpenMask, QStringLiteral("00000"));

  // The bottom labels open their dialogs once for a double click too.
  int credits = 0;
  window.onCreditsClick = [&] { ++credits; };
  clickWith(window.creditsLabel(), Qt::LeftButton, QPointF(5, 5), QPointF(5, 5), true);
  EXPECT_EQ(credits, 1);
}

}  // namespace
}  // namespace vokt::test
