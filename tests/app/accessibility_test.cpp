// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader hears on the sample disc: the drawn thumbnails, tabs, headers and
// entries as named children of their drawing areas, the adverts by name, and the keyboard's
// highlight as the focused child.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>

#include "app/main_window.h"
#include "base/disc/disc_path.h"
#include "base/error_report.h"
#include "control/control_list.h"
#include "platform/screen/draw_area_widget.h"
#include "program/program.h"
#include "stage/menu_ports.h"
#include "stage/side_panel.h"
#include "stage/stage_state.h"
#include "support/recording_ports.h"

namespace vokt {
namespace {

const QString kSampleDisc = QStringLiteral(VOKT_SOURCE_DIR "/disc");

QStringList names(QAccessibleInterface* area) {
  QStringList result;
  for (int i = 0; i < area->childCount(); ++i) result << area->child(i)->text(QAccessible::Name);
  return result;
}

// The title line of each feature file, read here without the program's help.
QStringList featureTitles(int count) {
  QStringList titles;
  for (int n = 0; n < count; ++n) {
    QFile file(kSampleDisc + QStringLiteral("/Database/Control/featur%1.txt").arg(n));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << n;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    titles << lines.value(lines.indexOf(QStringLiteral("*FeatureTitle")) + 1);
  }
  return titles;
}

struct SampleDisc : ::testing::Test {
  SampleDisc() : program(kSampleDisc, {}, scheduler, errors, ports) {
    program.createMainWindow();
    program.DXTimerActivate();
    window = std::make_unique<MainWindow>(program);
    window->show();
    scheduler.stepFrames(1);  // the first frame lays out the side panel
  }
  Menu& m() { return program.menu; }

  Scheduler scheduler;
  RecordingErrorSink errors;
  RecordingPorts ports;
  Program program;
  std::unique_ptr<MainWindow> window;
};

TEST_F(SampleDisc, ThumbnailsAreNamedByTheirFeaturesTitles) {
  ASSERT_TRUE(errors.reports.isEmpty()) << errors.reports.join(QLatin1Char('\n')).toStdString();
  QAccessibleInterface* stage = QAccessible::queryAccessibleInterface(window->stage());
  ASSERT_NE(stage, nullptr);
  const QStringList titles = featureTitles(m().FeatureCount);
  ASSERT_EQ(titles.size(), 16);
  EXPECT_EQ(names(stage), titles);
  EXPECT_FALSE(titles.contains(QString()));

  // Each stands where its thumbnail is shown, at 1x and in a window twice the size, and the
  // reader's point finds it there.
  for (const int scale : {1, 2}) {
    window->setWindowScale(scale);
    for (int i = 0; i < stage->childCount(); ++i) {
      const SpriteRec& thumb = m().FeatureSprites[std::size_t(i)];
      const QRect place(window->stage()->mapToGlobal(QPoint(thumb.X, thumb.Y) * scale),
                        QSize(thumb.width(), thumb.height()) * scale);
      EXPECT_EQ(stage->child(i)->rect(), place) << i << " x" << scale;
      EXPECT_EQ(stage->indexOfChild(stage->child(i)), i);
    }
    const SpriteRec& last = m().FeatureSprites[15];
    if (last.X > 0 && last.right() < kStageWidth) {
      const QPoint point = window->stage()->mapToGlobal(QPoint(last.X + 5, last.Y + 5) * scale);
      QAccessibleInterface* found = stage->childAt(point.x(), point.y());
      ASSERT_NE(found, nullptr) << scale;
      EXPECT_EQ(found->text(QAccessible::Name), titles[15]) << scale;
    }
  }
}

TEST_F(SampleDisc, HeadersEntriesTabsAndAdvertsAreNamed) {
  QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(window->sidePanel());
  ASSERT_NE(panel, nullptr);
  const QStringList headers = {QStringLiteral("Demos"), QStringLiteral("Utilities"),
                               QStringLiteral("Previews"), QStringLiteral("Strategies"),
                               QStringLiteral("Xtras")};
  EXPECT_EQ(names(panel), headers);

  // An open category adds its entries, by title, under its header.
  ChoosePanelRow(m(), QStringLiteral("Demos"));
  QStringList expected = {QStringLiteral("Demos")};
  for (const QString& entry : m().l[0]) expected << entry.mid(3);
  expected << headers.mid(1);
  ASSERT_GT(m().l[0].size(), 0);
  EXPECT_EQ(names(panel), expected);

  // A chosen feature's window adds its shown tabs, by section, after the thumbnails.
  ChoosePanelRow(m(), m().l[0].front());
  scheduler.advanceMs(500);
  QAccessibleInterface* stage = QAccessible::queryAccessibleInterface(window->stage());
  const QStringList shown = names(stage).mid(m().FeatureCount);
  QStringList sections;
  const char* const all[] = {"Demos",      "Patches",  "Utilities", "Maps",
                             "Interviews", "Strategy", "AV movie",  "Web link"};
  for (int k = 0; k < 8; ++k)
    if (m().SectionMask[k] == u'1') sections << QString::fromLatin1(all[k]);
  EXPECT_TRUE(sections.contains(QStringLiteral("Demos")));
  EXPECT_EQ(shown.mid(0, sections.size()), sections);

  // The three adverts say which they are and where they lead.
  QStringList adverts;
  for (const QLabel* label : window->findChildren<QLabel*>())
    if (label->accessibleName().startsWith(QStringLiteral("Advert"))) adverts << label->accessibleName();
  EXPECT_EQ(adverts.size(), 3);
  for (const QString& advert : adverts)
    EXPECT_TRUE(advert.contains(QStringLiteral(": "))) << advert.toStdString();
}

// A screen reader follows the focused child: it moves with the keys, on the stage and on
// the side panel, and is always the one the keys are on.
TEST_F(SampleDisc, TheFocusedItemFollowsTheKeys) {
  auto key = [this](int k) {
    QKeyEvent event(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &event);
  };
  auto focused = [](QAccessibleInterface* area) {
    QStringList result;
    for (int i = 0; i < area->childCount(); ++i)
      if (area->child(i)->state().focused) result << area->child(i)->text(QAccessible::Name);
    return result;
  };
  QAccessibleInterface* stage = QAccessible::queryAccessibleInterface(window->stage());
  QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(window->sidePanel());
  const QStringList titles = featureTitles(m().FeatureCount);
  EXPECT_TRUE(focused(stage).isEmpty());
  EXPECT_TRUE(focused(panel).isEmpty());

  key(Qt::Key_Right);
  const int first = m().keys.thumbnail;
  EXPECT_EQ(focused(stage), QStringList{titles[first]});
  key(Qt::Key_Right);
  EXPECT_EQ(focused(stage), QStringList{titles[(first + 1) % m().FeatureCount]});

  key(Qt::Key_F6);
  EXPECT_EQ(focused(panel), QStringList{QStringLiteral("Demos")});
  key(Qt::Key_Down);
  EXPECT_EQ(focused(panel), QStringList{QStringLiteral("Utilities")});
  key(Qt::Key_Escape);
  EXPECT_TRUE(focused(panel).isEmpty());
}

}  // namespace
}  // namespace vokt
