// SPDX-License-Identifier: GPL-3.0-or-later
// The road of a choice by keys alone, on the stepped program with its real main window and
// launcher window: a highlight on the row, a feature opened, its tabs walked, a launcher
// button started, the launcher and the window closed; the side panel by keys; less motion.
#include "stage/keyboard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "app/launcher/launcher_window.h"
#include "app/main_window.h"
#include "platform/screen/draw_area_widget.h"
#include "program/program.h"
#include "stage/asset_loading.h"
#include "stage/frame_loop.h"
#include "stage/side_panel.h"
#include "stage/stage_state.h"
#include "support/test_program.h"
#include "support/window_ports.h"

namespace vokt {
namespace {

using test::FixtureDisc;
using test::WindowPorts;

QString addresses(int n) {
  QStringList items;
  for (int i = 1; i <= n; ++i) items << QStringLiteral("Demo%1,http://example.com/%1").arg(i);
  return items.join(QLatin1Char(','));
}

// Three features; feature 1 has four demos and a strategy guide and a long introduction, so
// its window shows tabs 0 and 5, its launcher two pages and its text panel a scroll bar.
class Keys : public ::testing::Test {
 protected:
  void SetUp() override { start({}); }

  // `featureKeys` adds keys to feature 1's file.
  void start(const QStringList& settings, const QMap<QString, QString>& featureKeys = {}) {
    disc.makeMinimal(3);
    QStringList intro;
    for (int i = 1; i <= 12; ++i) intro << QStringLiteral("Line %1 of the introduction").arg(i);
    QMap<QString, QString> keys = featureKeys;
    keys.insert(QStringLiteral("*Demo Path"), addresses(4));
    keys.insert(QStringLiteral("*StrategyGif"), QStringLiteral("guide,http://example.com/g"));
    keys.insert(QStringLiteral("*FeatureTextBegin"), intro.join(QStringLiteral("\r\n")));
    disc.writeLines(QStringLiteral("Database/Control/featur1.txt"), FixtureDisc::featureLines(1, keys));
    QStringList overrides;
    if (!settings.isEmpty()) {
      disc.writeLines(QStringLiteral("reader.tmp"), settings);
      overrides << disc.root() + QStringLiteral("/reader.tmp");
    }
    program = std::make_unique<Program>(disc.root(), overrides, scheduler, errors, ports);
    program->createMainWindow();
    program->DXTimerActivate();
    window = std::make_unique<MainWindow>(*program);
    launcher = std::make_unique<LauncherWindow>(program->menu, window.get());
    launcher->setFadeDurationMs(0);
    ports.window = launcher.get();
    window->setLauncher(launcher.get());
    window->show();
    window->activateWindow();
    ASSERT_TRUE(errors.reports.isEmpty()) << errors.reports.join(QLatin1Char('\n')).toStdString();
  }

  Menu& m() { return program->menu; }
  SpriteRec& thumb(int i) { return m().FeatureSprites[std::size_t(i)]; }
  int middleOf(int i) { return thumb(i).X + thumb(i).width() / 2; }

  // A key as the reader presses and lets go of it, to the widget the focus is on (the active
  // window's own when none of its widgets has it), as the window system hands it on.
  void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QApplication::processEvents();  // the window system's activations, as a window opens or closes
    QWidget* target = QApplication::focusWidget();
    if (!target) target = QApplication::activeWindow();
    ASSERT_NE(target, nullptr) << "no window has the keys";
    QTest::keyClick(target, Qt::Key(k), modifiers);
  }
  void frames(int n) {
    scheduler.stepFrames(n);
    window->sync();
  }
  void ms(int n) {
    scheduler.advanceMs(n);
    window->sync();
    // The launcher's buttons come up a moment after its fade.
    if (launcher->buttonsPending()) launcher->Timer1Timer();
  }
  void untilOpen() {
    for (int n = 0; n < 300 && m().WindowSprite.X < 30; ++n) frames(1);
    ASSERT_GE(m().WindowSprite.X, 30);
    ms(1);
  }

  FixtureDisc disc;
  Scheduler scheduler;
  RecordingErrorSink errors;
  WindowPorts ports;
  std::unique_ptr<Program> program;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<LauncherWindow> launcher;
};

TEST_F(Keys, TheRoadOfAChoice) {
  // The first Right highlights the thumbnail nearest the middle (the third, at first);
  // the next keys move on from it.
  ASSERT_EQ(ThumbnailNearestMiddle(m()), 2);
  key(Qt::Key_Right);
  EXPECT_EQ(m().keys.thumbnail, 2);
  key(Qt::Key_Right);
  EXPECT_EQ(m().keys.thumbnail, 0);
  key(Qt::Key_Left);
  key(Qt::Key_Left);
  const int chosen = 1;
  ASSERT_EQ(m().keys.thumbnail, chosen);

  // The highlight is the thumbnail's second look, and the row drifts until it stands within
  // 15 pixels of the middle, where it stays.
  frames(1);
  EXPECT_EQ(m().HoverFeature, chosen);
  EXPECT_EQ(thumb(chosen).Image, &m().ImageList1.item(chosen));
  for (int i = 0; i < 3; ++i) {
    if (i != chosen) {
      EXPECT_EQ(thumb(i).Image, &m().ImageList.item(i)) << i;
    }
  }
  int distance = std::abs(middleOf(chosen) - kStageWidth / 2);
  for (int n = 0; n < 400 && distance >= 15; ++n) {
    frames(1);
    const int now = std::abs(middleOf(chosen) - kStageWidth / 2);
    ASSERT_LE(now, distance) << "the row drifts toward the middle, never away";
    distance = now;
  }
  EXPECT_LT(distance, 15);
  const int resting = thumb(chosen).X;
  frames(10);
  EXPECT_EQ(thumb(chosen).X, resting);

  // Return opens it, as a press on it does.
  key(Qt::Key_Return);
  EXPECT_EQ(m().fbox.at(1), QStringLiteral("Feature 1"));
  EXPECT_TRUE(m().ScrollerAway);
  EXPECT_TRUE(m().bouncer2.enabled());
  // Escape while it comes in changes nothing, as a press on its picture would.
  key(Qt::Key_Escape);
  EXPECT_TRUE(m().ScrollerAway);
  untilOpen();
  EXPECT_TRUE(m().WindowIn);
  EXPECT_TRUE(window->textPanel()->isVisible());

  // Up and Down scroll the introduction.
  QScrollBar* bar = window->textPanel()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  key(Qt::Key_Down);
  key(Qt::Key_Down);
  EXPECT_EQ(bar->value(), 2 * bar->singleStep());
  key(Qt::Key_Up);
  EXPECT_EQ(bar->value(), bar->singleStep());

  // Tab walks the shown tabs (0 and 5) round, Shift+Tab back; the focused tab shows its
  // caption as under the pointer.
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    int tab;
  } walk[] = {{Qt::Key_Tab, Qt::NoModifier, 0},    {Qt::Key_Tab, Qt::NoModifier, 5},
              {Qt::Key_Tab, Qt::NoModifier, 0},    {Qt::Key_Backtab, Qt::ShiftModifier, 5},
              {Qt::Key_Tab, Qt::ShiftModifier, 0}, {Qt::Key_Tab, Qt::NoModifier, 5},
              {Qt::Key_Tab, Qt::ShiftModifier, 0}};
  for (const auto& step : walk) {
    key(step.key, step.modifiers);
    frames(1);
    EXPECT_EQ(m().keys.tab, step.tab);
    EXPECT_EQ(m().HoverTarget, step.tab);
  }

  // Space opens the demos: their text, their launcher 100 ms later.
  key(Qt::Key_Space);
  EXPECT_EQ(m().textbox2.lines, QStringList{QStringLiteral("Demo text 1")});
  EXPECT_EQ(m().maps.caption, QStringLiteral("Demo Launcher"));
  ms(100);
  ASSERT_TRUE(launcher->showing());
  EXPECT_FALSE(m().DXTimerEnabled());

  // In the launcher the arrows choose a button, Return starts it; Page Down is MORE.
  const struct {
    int key;
    int button;  // chosen afterwards
    int page;
    const char* opened;                                                    // what the key started, or nothing
  } launch[] = {{Qt::Key_Return, 1, 0, "shellOpen http://example.com/1"},  // the first is highlighted
                {Qt::Key_Down, 2, 0, nullptr},
                {Qt::Key_Down, 3, 0, nullptr},
                {Qt::Key_Return, 3, 0, "shellOpen http://example.com/3"},
                {Qt::Key_Up, 2, 0, nullptr},
                {Qt::Key_Return, 2, 0, "shellOpen http://example.com/2"},
                {Qt::Key_Up, 1, 0, nullptr},
                {Qt::Key_Up, 3, 0, nullptr},
                {Qt::Key_PageDown, 1, 1, nullptr},  // the second page has one entry
                {Qt::Key_Return, 1, 1, "shellOpen http://example.com/4"},
                {Qt::Key_PageUp, 1, 0, nullptr},
                {Qt::Key_Right, 2, 0, nullptr},
                {Qt::Key_Space, 2, 0, "shellOpen http://example.com/2"}};
  for (const auto& step : launch) {
    const qsizetype before = ports.calls.size();
    key(step.key);
    EXPECT_EQ(launcher->keyButton(), step.button) << step.key;
    EXPECT_EQ(launcher->page(), step.page) << step.key;
    const QStringList started = ports.calls.mid(before).filter(QStringLiteral("shellOpen"));
    if (step.opened)
      EXPECT_EQ(started, QStringList{QString::fromLatin1(step.opened)});
    else
      EXPECT_TRUE(started.isEmpty());
  }
  EXPECT_TRUE(launcher->showing()) << "starting a file leaves the launcher open";

  // Escape closes the launcher and the stage moves again; the window stays.
  key(Qt::Key_Escape);
  EXPECT_FALSE(launcher->showing());
  EXPECT_TRUE(m().DXTimerEnabled());
  EXPECT_TRUE(m().WindowIn);

  // Escape again sends the window out and brings the row home, highlight and all.
  key(Qt::Key_Escape);
  EXPECT_TRUE(m().WindowClosing);
  EXPECT_FALSE(m().ScrollerAway);
  EXPECT_FALSE(m().textbox2.visible);
  frames(200);
  EXPECT_LT(m().WindowSprite.X, -m().WindowSprite.width());
  EXPECT_EQ(m().HoverFeature, 1);
  EXPECT_TRUE(errors.reports.isEmpty());
}

// Every part of the menu by real key presses to the focused widget alone: every feature
// opened and closed, every tab, every launcher button on both pages, the movie's buttons,
// the side panel (the sections), CREDITS, CONFIG and the three adverts.
class EveryPart : public Keys {
 protected:
  void SetUp() override {
    disc.write(QStringLiteral("Database/Video/show.avi"), QStringLiteral("a movie"));
    disc.write(QStringLiteral("Database/Video/feat.avi"), QStringLiteral("a movie"));
    start({}, {{QStringLiteral("*FeatureMovie"), QStringLiteral("feat.avi")},
               {QStringLiteral("*AVMoviePath"), QStringLiteral("show.avi")}});
    window->onCreditsClick = [this] { ++credits; };
    window->onConfigClick = [this] { ++config; };
  }
  QStringList callsOf(const std::function<void()>& keys, const QString& kind) {
    const qsizetype before = ports.calls.size();
    keys();
    return ports.calls.mid(before).filter(kind);
  }
  void untilClosed() {
    for (int n = 0; n < 400 && m().WindowSprite.X > -m().WindowSprite.width(); ++n) frames(1);
    ASSERT_LE(m().WindowSprite.X, -m().WindowSprite.width());
    for (int n = 0; n < 400 && m().ScrollerAway; ++n) frames(1);
  }
  int credits = 0;
  int config = 0;
};

TEST_F(EveryPart, ByKeysThroughTheFocusAlone) {
  // Every feature: highlighted, opened, closed.
  for (int i = 0; i < 3; ++i) {
    key(Qt::Key_Right);
    const int chosen = m().keys.thumbnail;
    key(Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(untilOpen());
    EXPECT_EQ(m().fbox.at(1), QStringLiteral("Feature %1").arg(chosen)) << chosen;
    key(Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(untilClosed());
    EXPECT_FALSE(m().WindowIn);
  }

  // Feature 1 again: Tab reaches every shown tab, then the movie's buttons.
  while (m().keys.thumbnail != 1) key(Qt::Key_Right);
  key(Qt::Key_Return);
  ASSERT_NO_FATAL_FAILURE(untilOpen());
  const std::vector<int> stops = WindowKeyStops(m());
  std::vector<int> walked;
  for (std::size_t n = 0; n < stops.size(); ++n) {
    key(Qt::Key_Tab);
    walked.push_back(m().keys.tab);
  }
  EXPECT_EQ(walked, stops);
  ASSERT_GE(stops.size(), 5u);
  EXPECT_EQ(std::vector<int>(stops.end() - 3, stops.end()), (std::vector<int>{100, 102, 103}))
      << "play, stop and fast forward follow the tabs";

  // The demos' launcher: every button of both pages starts its entry by Return.
  while (m().keys.tab != 0) key(Qt::Key_Tab);
  key(Qt::Key_Return);
  ms(100);
  ASSERT_TRUE(launcher->showing());
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(launcher->launchButton(1)))
      << "the first button is lit";
  QStringList started;
  for (int page = 0; page < 2; ++page) {
    const int buttons = page == 0 ? 3 : 1;
    for (int b = 1; b <= buttons; ++b) {
      EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(launcher->launchButton(b))) << page << b;
      started += callsOf([&] { key(Qt::Key_Return); }, QStringLiteral("shellOpen"));
      if (b < buttons) key(Qt::Key_Down);
    }
    if (page == 0) key(Qt::Key_PageDown);
  }
  EXPECT_EQ(started, (QStringList{QStringLiteral("shellOpen http://example.com/1"),
                                  QStringLiteral("shellOpen http://example.com/2"),
                                  QStringLiteral("shellOpen http://example.com/3"),
                                  QStringLiteral("shellOpen http://example.com/4")}));
  key(Qt::Key_Escape);
  EXPECT_FALSE(launcher->showing());

  // The movie's buttons: play opens the feature movie, pause and play again, fast forward,
  // stop closes it.
  while (m().keys.tab != 100) key(Qt::Key_Tab);
  EXPECT_FALSE(callsOf([&] { key(Qt::Key_Return); }, QStringLiteral("openMovieFile")).isEmpty());
  EXPECT_TRUE(m().MovieOpen);
  EXPECT_EQ(m().keys.tab, 101) << "the focus stays on the place of play, now pause";
  EXPECT_FALSE(callsOf([&] { key(Qt::Key_Space); }, QStringLiteral("pauseMovie")).isEmpty());
  EXPECT_EQ(m().keys.tab, 100);
  EXPECT_FALSE(callsOf([&] { key(Qt::Key_Space); }, QStringLiteral("playMovie")).isEmpty());
  while (m().keys.tab != 103) key(Qt::Key_Tab);
  frames(1);
  // The focused button is framed in the keys' colour.
  const SpriteRec& forward = m().FfwSprite;
  EXPECT_EQ(m().DXDraw.front().pixel(forward.X, forward.Y) & 0xFFFFFFu, kKeyFocusColour);
  EXPECT_EQ(
      m().DXDraw.front().pixel(forward.X + forward.width() - 1, forward.Y + forward.height() - 1) & 0xFFFFFFu,
      kKeyFocusColour);
  EXPECT_FALSE(callsOf([&] { key(Qt::Key_Return); }, QStringLiteral("stepMovie")).isEmpty());
  while (m().keys.tab != 102) key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_FALSE(callsOf([&] { key(Qt::Key_Return); }, QStringLiteral("stopMovie")).isEmpty());
  EXPECT_FALSE(m().MovieOpen);
  key(Qt::Key_Escape);
  ASSERT_NO_FATAL_FAILURE(untilClosed());

  // F6: the side panel (the sections), where Return opens a header.
  key(Qt::Key_F6);
  EXPECT_TRUE(m().keys.panel);
  const qsizetype before = PanelItems(m()).size();
  key(Qt::Key_Return);
  EXPECT_NE(PanelItems(m()).size(), before) << "the first header opened or closed";

  // F6 again: the bottom bar, CREDITS first, its highlight shown; Right walks on.
  key(Qt::Key_F6);
  EXPECT_FALSE(m().keys.panel);
  const std::vector<QWidget*>& bar = window->bottomBarParts();
  ASSERT_EQ(bar.size(), 5u);
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(window->creditsLabel()));
  EXPECT_TRUE(window->focusRing()->isVisible());
  EXPECT_TRUE(window->focusRing()->geometry().contains(window->creditsLabel()->geometry()));
  key(Qt::Key_Return);
  EXPECT_EQ(credits, 1);
  key(Qt::Key_Right);
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(window->configLabel()));
  key(Qt::Key_Space);
  EXPECT_EQ(config, 1);
  for (int advert = 0; advert < 3; ++advert) {
    key(Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), bar[std::size_t(2 + advert)]);
    EXPECT_EQ(callsOf([&] { key(Qt::Key_Return); }, QStringLiteral("shellOpen")),
              QStringList{QStringLiteral("shellOpen http://example.org/")})
        << advert;
  }
  key(Qt::Key_Right);
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(window->creditsLabel()))
      << "round to the first";

  // F6 once more: back on the stage, where the arrows walk the row again.
  key(Qt::Key_F6);
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(window.get()));
  EXPECT_FALSE(window->focusRing()->isVisible());
  const int thumbnail = m().keys.thumbnail;
  key(Qt::Key_Right);
  EXPECT_NE(m().keys.thumbnail, thumbnail);
  EXPECT_TRUE(errors.reports.isEmpty()) << errors.reports.join(QLatin1Char('\n')).toStdString();
}

// With the pointer resting on one tab, a Tab onto another and then a press: the press acts
// on what lies under the pointer, not on the keyboard's highlight.
TEST_F(Keys, APressActsOnWhatIsUnderThePointerNotOnTheKeys) {
  key(Qt::Key_Right);
  while (m().keys.thumbnail != 1) key(Qt::Key_Right);
  key(Qt::Key_Return);
  ASSERT_NO_FATAL_FAILURE(untilOpen());
  const SpriteRec& tab5 = m().TabSprites[5];
  const QPoint onTab5(tab5.X + 2, tab5.Y + tab5.height() / 2);
  DXDrawMouseMove(m(), onTab5.x(), onTab5.y());
  frames(1);
  key(Qt::Key_Tab);
  frames(1);
  ASSERT_EQ(m().keys.tab, 0);
  ASSERT_EQ(m().HoverTarget, 0) << "the keys' highlight stands in for the pointer";
  ASSERT_TRUE(window->stage()->onMouseDown);
  window->stage()->onMouseDown(Qt::LeftButton, onTab5.x(), onTab5.y());
  window->stage()->onClick();
  EXPECT_EQ(m().maps.caption, QStringLiteral("Strategy Launcher.")) << "the tab under the pointer opened";
  EXPECT_FALSE(m().textbox2.lines == QStringList{QStringLiteral("Demo text 1")});
  EXPECT_FALSE(m().keys.active);
}

TEST_F(Keys, LeftAndRightWalkTheRowRound) {
  key(Qt::Key_Right);
  const int first = m().keys.thumbnail;
  const int lefts[] = {(first + 2) % 3, (first + 1) % 3, first};
  for (int expected : lefts) {
    key(Qt::Key_Left);
    EXPECT_EQ(m().keys.thumbnail, expected);
  }
  // Escape with no window gives the stage back to the pointer; Return then opens nothing.
  key(Qt::Key_Escape);
  EXPECT_FALSE(m().keys.active);
  key(Qt::Key_Return);
  EXPECT_FALSE(m().ScrollerAway);
  // Tab and Space mean nothing without a window.
  key(Qt::Key_Tab);
  key(Qt::Key_Space);
  EXPECT_EQ(m().keys.tab, -1);
  EXPECT_FALSE(m().mapztimer.enabled());
}

TEST_F(Keys, APointerThatMovesTakesTheStageBack) {
  key(Qt::Key_Right);
  frames(1);
  const int keyed = m().HoverFeature;
  ASSERT_GE(keyed, 0);
  // A move the window system makes up while nothing moved (a widget shown under a still
  // pointer) leaves the keyboard in charge.
  const QPoint still = window->stage()->mapFromGlobal(QCursor::pos());
  QMouseEvent madeUp(QEvent::MouseMove, QPointF(still), QPointF(QCursor::pos()), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
  QApplication::sendEvent(window->stage(), &madeUp);
  EXPECT_TRUE(m().keys.active);

  QCursor::setPos(QCursor::pos() + QPoint(40, 40));
  if (!m().keys.active || QCursor::pos() == still) GTEST_SKIP() << "this platform cannot move the pointer";
  QMouseEvent moved(QEvent::MouseMove, QPointF(5, 5), QPointF(QCursor::pos()), Qt::NoButton, Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(window->stage(), &moved);
  EXPECT_FALSE(m().keys.active);
  frames(1);
  EXPECT_EQ(m().MouseX, 5);
  EXPECT_EQ(m().ScrollSpeed, (5 - kStageWidth / 2) / 15) << "the pointer drives the row again";
}

// F6 takes the key focus into the side panel; there Up and Down walk headers and entries and
// Return clicks them, as the pointer does.
TEST_F(Keys, TheSidePanelByKeys) {
  key(Qt::Key_F6);
  EXPECT_TRUE(m().keys.panel);
  frames(1);
  // The focused header is framed in orange.
  const QImage& panel = m().DXDraw1.front();
  const int demosTop = int(m().screenlist.indexOf(QStringLiteral("Demos"))) * 4;
  EXPECT_EQ(panel.pixel(1, demosTop) & 0xFFFFFF, 0xFF8000u);

  key(Qt::Key_Down);
  EXPECT_EQ(PanelItems(m()).at(m().keys.panelItem), QStringLiteral("Utilities"));
  key(Qt::Key_Up);
  key(Qt::Key_Return);  // opens Demos
  EXPECT_EQ(m().PanelOpenMask, QStringLiteral("10000"));
  EXPECT_EQ(PanelItems(m()).at(m().keys.panelItem), QStringLiteral("Demos"));
  key(Qt::Key_Down);
  const QString entry = PanelItems(m()).at(m().keys.panelItem);
  ASSERT_EQ(entry, QStringLiteral("D01Feature 1"));
  key(Qt::Key_Space);  // chooses it
  EXPECT_EQ(m().SelectedFeature, 1);
  EXPECT_EQ(m().FeatureKindCode, entry);
  EXPECT_TRUE(m().bouncer.enabled());
  // Up from the top goes round to the last item.
  key(Qt::Key_Up);
  key(Qt::Key_Up);
  EXPECT_EQ(PanelItems(m()).at(m().keys.panelItem), QStringLiteral("Xtras"));

  // A key the panel does not use leaves it and acts on the stage.
  key(Qt::Key_Right);
  EXPECT_FALSE(m().keys.panel);
  EXPECT_TRUE(m().keys.active);
  key(Qt::Key_F6);
  key(Qt::Key_Escape);
  EXPECT_FALSE(m().keys.panel);
  frames(1);
  EXPECT_NE(m().DXDraw1.front().pixel(1, demosTop) & 0xFFFFFF, 0xFF8000u) << "no frame without the focus";
}

class LessMotion : public Keys {
 protected:
  void SetUp() override {
    start({QStringLiteral("*CDMUSIC"), QStringLiteral("yes"), QStringLiteral("*USEGRID"),
           QStringLiteral("yes"), QStringLiteral("*REDUCEDMOTION"), QStringLiteral("yes")});
  }
};

TEST_F(LessMotion, TheRowStandsStillAndTheWindowComesInAtOnce) {
  ASSERT_TRUE(m().ReducedMotion);
  std::vector<int> xs;
  for (int i = 0; i < 3; ++i) xs.push_back(thumb(i).X);
  // The pointer at the far left would race the row along; the keys would drift it.
  DXDrawMouseMove(m(), 0, 5);
  frames(20);
  key(Qt::Key_Right);
  key(Qt::Key_Right);
  frames(20);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(thumb(i).X, xs[std::size_t(i)]) << i;

  // Chosen: the row is gone and the window stands open in the first frames after the call.
  const int chosen = m().keys.thumbnail;
  key(Qt::Key_Return);
  frames(1);
  EXPECT_GE(thumb(0).Y, kStageHeight);
  ms(200);
  ASSERT_TRUE(m().WindowIn);
  frames(1);
  EXPECT_EQ(m().WindowSprite.X, 33);
  EXPECT_GE(m().BannerSprite.X, 35);
  ms(1);
  EXPECT_TRUE(m().textbox2.visible);
  EXPECT_EQ(m().textbox2.lines.value(0), chosen == 1 ? QStringLiteral("Line 1 of the introduction")
                                                     : QStringLiteral("Feature text %1").arg(chosen));

  // And it leaves at once; the row is home in the next frame.
  key(Qt::Key_Escape);
  frames(1);
  EXPECT_LT(m().WindowSprite.X, -m().WindowSprite.width());
  EXPECT_FALSE(m().WindowClosing);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(thumb(i).Y, m().spritevert.at(i).toInt()) << i;
}

// Laid out to fit: every thumbnail on the stage, between Y 80 and 50 pixels above the bottom
// where the tallest allows, in rows that run left to right without two at one place.
TEST(FitLayout, EveryThumbnailStandsOnTheStage) {
  const struct {
    int features;
    int width, height;
    int rows;
  } cases[] = {{1, 104, 136, 1},  {3, 60, 50, 1},  {16, 104, 136, 2},
               {26, 110, 141, 2}, {26, 60, 50, 5}, {5, 80, 330, 1}};
  for (const auto& c : cases) {
    FixtureDisc disc;
    disc.makeMinimal(c.features);
    for (int n = 0; n < c.features; ++n)
      disc.writeBmp(QStringLiteral("Database/Images/ImageA%1.bmp").arg(n), c.width, c.height, 0x0000FF,
                    0xFF00FF);
    test::TestProgram t(disc.root());
    t.start();
    Menu& m = t.m;
    PlaceThumbnailsToFit(m);
    std::vector<int> tops;
    int lastX = -1, lastY = -1;
    for (int i = 0; i < c.features; ++i) {
      const SpriteRec& s = m.FeatureSprites[std::size_t(i)];
      EXPECT_GE(s.X, 0) << c.features << " features, thumbnail " << i;
      EXPECT_LE(s.right(), kStageWidth) << c.features << " features, thumbnail " << i;
      EXPECT_GE(s.Y, 80) << i;
      if (c.height <= kStageHeight - 50 - 80) {
        EXPECT_LE(s.Y + s.height(), kStageHeight - 50) << i;
      }
      if (s.Y == lastY) {
        EXPECT_GT(s.X, lastX) << c.features << " features, thumbnail " << i;
      }
      if (tops.empty() || tops.back() != s.Y) tops.push_back(s.Y);
      lastX = s.X;
      lastY = s.Y;
    }
    EXPECT_EQ(int(tops.size()), c.rows) << c.features << " features";
  }
}

}  // namespace
}  // namespace vokt
