// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's own widgets: its adverts animate only while the window can be seen; a
// banner slot opens its link at a left click on it, once for a double click, and not at
// another button or a press dragged off the slot; a double click on a side-panel header opens
// it and leaves it open, and one on a bottom label opens its dialog once. Shown larger or full
// screen, every part keeps its place in the scene and the pointer reaches the same pixels.
#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <algorithm>
#include <iterator>

#include "app/movie_panel.h"
#include "platform/screen/draw_area_widget.h"
#include "platform/screen/gif_animation.h"
#include "program/program.h"
#include "support/fixtures.h"
#include "support/mouse.h"
#include "support/test_program.h"

namespace vokt::test {
namespace {

void settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// A minimised window's adverts stand still (no timer of theirs wakes the program) and go on
// when it is shown again, each frame for its own delay on the program's clock; one that has
// played its last loop stays finished.
TEST(MainWindow, AdvertsPauseWhileMinimised) {
  QFile gif(test::fixturesDir() +
            QStringLiteral("/gif-test-suite-ancell/animation.gif"));  // four frames, looping
  VOKT_NEEDS_FIXTURES(gif.open(QIODevice::ReadOnly), gif.fileName().toStdString());
  FixtureDisc disc;
  disc.makeMinimal(1);
  disc.writeBytes(QStringLiteral("Database/Images/ad.gif"), gif.readAll());
  TestProgram t(disc.root());
  t.start();
  MainWindow window(*t.program);
  window.show();
  settle();
  using State = GifAnimation::State;
  const QList<GifAnimation*> adverts = window.findChildren<GifAnimation*>();
  ASSERT_EQ(adverts.size(), 3);
  for (const GifAnimation* advert : adverts) EXPECT_EQ(advert->state(), State::Running);
  adverts[2]->stop();  // as when a slot has played the file's own loop count
  // Steps the clock through the first advert's frame delay: running, the adverts show their
  // next frame just as it ends; paused or finished, they keep theirs.
  const auto stepsOneDelay = [&](const char* step, State running) {
    const int delay = adverts[0]->currentDelayMs();
    ASSERT_EQ(delay, 500) << step;
    int before[3];
    for (int i = 0; i < 3; ++i) before[i] = adverts[i]->currentFrame();
    t.ms(delay - 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(adverts[i]->currentFrame(), before[i]) << step << " advert " << i;
    t.ms(1);
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(adverts[i]->currentFrame(), running == State::Running ? (before[i] + 1) % 4 : before[i])
          << step << " advert " << i;
    EXPECT_EQ(adverts[2]->currentFrame(), before[2]) << step;
  };
  stepsOneDelay("at the start", State::Running);

  const struct {
    const char* step;
    void (QWidget::*show)();
    State running;
  } steps[] = {
      {"minimised", &QWidget::showMinimized, State::Paused},
      {"shown again", &QWidget::showNormal, State::Running},
      {"hidden", &QWidget::hide, State::Paused},
      {"shown", &QWidget::show, State::Running},
  };
  for (const auto& step : steps) {
    (window.*step.show)();
    settle();
    EXPECT_EQ(adverts[0]->state(), step.running) << step.step;
    EXPECT_EQ(adverts[1]->state(), step.running) << step.step;
    EXPECT_EQ(adverts[2]->state(), State::NotRunning) << step.step;
    stepsOneDelay(step.step, step.running);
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

TEST(MainWindow, ShownLargerEveryPartAndThePointerKeepTheirPlaces) {
  FixtureDisc disc;
  disc.makeMinimal(3);
  TestProgram t(disc.root());
  t.start();
  MainWindow window(*t.program);
  window.show();
  t.m.textbox2.visible = true;
  t.m.textbox2.top = 371;
  window.sync();
  const std::pair<const char*, QWidget*> parts[] = {{"stage", window.stage()},
                                                    {"side panel", window.sidePanel()},
                                                    {"movie panel", window.videoPanel()},
                                                    {"text panel", window.textPanel()},
                                                    {"credits", window.creditsLabel()},
                                                    {"config", window.configLabel()}};
  std::vector<QRect> at1x;
  for (const auto& part : parts) at1x.push_back(part.second->geometry());
  const int creditsAt1x = QFontInfo(window.creditsLabel()->font()).pixelSize();
  const int configAt1x = QFontInfo(window.configLabel()->font()).pixelSize();
  for (const int scale : {2, 3, 1}) {
    window.setWindowScale(scale);
    window.sync();
    // CREDITS and CONFIG are lettered as many times larger, as shown.
    EXPECT_EQ(QFontInfo(window.creditsLabel()->font()).pixelSize(), creditsAt1x * scale) << scale;
    EXPECT_EQ(QFontInfo(window.configLabel()->font()).pixelSize(), configAt1x * scale) << scale;
    EXPECT_EQ(window.creditsLabel()->fontInfo().pixelSize(), creditsAt1x * scale) << "as drawn, x" << scale;
    EXPECT_EQ(window.size(), QSize(639, 482) * scale) << scale;
    for (std::size_t i = 0; i < std::size(parts); ++i)
      EXPECT_EQ(parts[i].second->geometry(), QRect(at1x[i].topLeft() * scale, at1x[i].size() * scale))
          << parts[i].first << " x" << scale;
    EXPECT_EQ(window.textPanel()->font().pixelSize(), 13 * scale) << scale;

    // The last screen pixel of a stage pixel's square still points at that pixel.
    const QPointF last(scale - 1, scale - 1);
    sendMouse(window.stage(), QEvent::MouseMove, Qt::NoButton, QPointF(200, 100) * scale + last);
    EXPECT_EQ(QPoint(t.m.MouseX, t.m.MouseY), QPoint(200, 100)) << scale;
    clickWith(window.sidePanel(), Qt::LeftButton, QPointF(10, 37) * scale + last,
              QPointF(10, 37) * scale + last);
    EXPECT_EQ(t.m.PanelClickY, 37) << scale;
  }
}

// F11 goes full screen: the largest whole factor that fits, the scene in the middle of the
// screen; F11 again gives back the window at the reader's factor.
TEST(MainWindow, F11SwitchesFullScreenWithTheSceneInTheMiddle) {
  FixtureDisc disc;
  disc.makeMinimal(3);
  TestProgram t(disc.root());
  t.start();
  MainWindow window(*t.program);
  window.show();
  const QRect stage1x = window.stage()->geometry();
  auto f11 = [&window] {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
    QApplication::sendEvent(&window, &press);
    settle();
  };
  f11();
  ASSERT_TRUE(window.isFullScreen());
  const QSize screen = window.screen()->geometry().size();
  EXPECT_EQ(window.size(), screen);
  const int scale = window.scale();
  EXPECT_EQ(scale, std::max(1, std::min(screen.width() / 639, screen.height() / 482)));
  const QPoint origin((screen.width() - 639 * scale) / 2, (screen.height() - 482 * scale) / 2);
  EXPECT_EQ(window.sceneOrigin(), origin);
  EXPECT_EQ(window.stage()->geometry(), QRect(origin + stage1x.topLeft() * scale, stage1x.size() * scale));
  // Around the scene, black; the scene's own grey inside.
  const QImage shown = window.grab().toImage();
  EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(shown.pixel(origin.x() + 300 * scale, origin.y() + 482 * scale - 1), qRgb(0x5A, 0x5A, 0x5A));

  f11();
  EXPECT_FALSE(window.isFullScreen());
  EXPECT_EQ(window.scale(), 1);
  EXPECT_EQ(window.size(), QSize(639, 482));
  EXPECT_EQ(window.stage()->geometry(), stage1x);
}

// Started full screen, the window stays where the menu keeps it, off the screen, while the
// splash shows, so a click on the splash cannot reach the stage; it goes full screen at the
// hand-over, whether the splash's time ends or the splash is clicked.
TEST(MainWindow, FullScreenComesAtTheSplashsHandOver) {
  for (const bool click : {false, true}) {
    SCOPED_TRACE(click ? "clicked" : "timed out");
    FixtureDisc disc;
    disc.makeMinimal(1);
    TestProgram t(disc.root());
    t.start();
    MainWindow window(*t.program);
    window.sync();
    window.show();
    window.setFullScreenAtHandOver();
    settle();
    t.ms(4999);
    window.sync();
    settle();
    ASSERT_TRUE(t.program->splashVisible);
    EXPECT_FALSE(window.isFullScreen());
    EXPECT_EQ(window.geometry().topLeft(), t.program->mainPos);
    EXPECT_LT(window.geometry().right(), 0);
    if (click)
      t.program->Image1Click();
    else
      t.ms(1);
    window.sync();
    settle();
    EXPECT_TRUE(window.isFullScreen());
    EXPECT_EQ(window.size(), window.screen()->geometry().size());
  }
}

}  // namespace
}  // namespace vokt::test
