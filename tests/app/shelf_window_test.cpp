// SPDX-License-Identifier: GPL-3.0-or-later
// The shelf on the tests' window system: a disc chosen with the keys runs the real menu, and
// closing the menu's window brings the shelf back, twice, with nothing of the menu left over;
// the keyboard's walk, type-to-find, the names said, the file chooser, the empty shelf.
#include "app/shelf/shelf_window.h"

#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include "app/main_window.h"
#include "app/shelf/shelf_run.h"
#include "base/picture/bitmap.h"
#include "shelf/recent_discs.h"
#include "shelf/shelf_cache.h"
#include "support/disc_images.h"
#include "support/event_loop.h"
#include "support/fixture_disc.h"
#include "support/scoped_env.h"
#include "support/test_home.h"

namespace vokt {
namespace {

using test::FixtureDisc;

// The files, sockets, pipes, watches and timers the process holds; not the wake-ups of idle
// pooled threads, which the pools end in their own time.
int openDescriptors() {
  int count = 0;
  const QString fds = QStringLiteral("/proc/self/fd/");
  for (const QString& fd : QDir(fds).entryList(QDir::Files | QDir::System))
    if (QFile::symLinkTarget(fds + fd) != fds + QStringLiteral("anon_inode:[eventfd]")) ++count;
  return count;
}

// The threads that are not a pool's (the sound server's, a watcher's, a clock's).
int namedThreads() {
  int count = 0;
  const QString tasks = QStringLiteral("/proc/self/task/");
  for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(tasks + task + QStringLiteral("/comm"));
    if (comm.open(QIODevice::ReadOnly) && !comm.readAll().startsWith("Thread (pooled)")) ++count;
  }
  return count;
}

MainWindow* menuWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = dynamic_cast<MainWindow*>(widget); window && window->isVisible()) return window;
  return nullptr;
}

// The key to the widget that has the focus, as the window system hands it on.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QApplication::processEvents();
  QWidget* target = QApplication::focusWidget();
  if (!target) target = QApplication::activeWindow();
  ASSERT_NE(target, nullptr);
  QTest::keyClick(target, Qt::Key(key), modifiers);
}

class ShelfTest : public ::testing::Test, protected test::PrivateHome {};

// ~/Discs/issue.iso chosen with Return runs the menu on it; its window closed, the shelf is
// back; again; then the shelf closed ends the program. The second menu leaves what the first
// left: no window, no descriptor (music, watcher, timers go with their menu).
TEST_F(ShelfTest, ChooseADiscAndComeBackTwice) {
  FixtureDisc disc;
  disc.makeMinimal(2);
  const QString discs = home.filePath(QStringLiteral("Discs"));
  QDir().mkpath(discs);
  const QString image =
      test::makeImage(disc.root(), discs + QStringLiteral("/issue.iso"), test::ImageKind::Joliet);
  CommandLine line;
  line.action = CommandLine::Action::Shelf;
  line.shelfOf = discs;
  line.watch = true;  // the menu's watcher too must go with it

  int shown = 0, menus = 0;
  QStringList problems;
  std::vector<int> descriptors, threads, windows;
  std::vector<qsizetype> pictureBytes;
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    problems << QStringLiteral("stuck after %1 shelves and %2 menus").arg(shown).arg(menus);
    QApplication::exit(1);
  });
  watchdog.start(60000);
  // Each menu that comes up is closed once it has stood a moment, as a reader closes it.
  QTimer closer;
  MainWindow* standing = nullptr;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    MainWindow* window = menuWindow();
    if (window && window == standing) {
      ++menus;
      window->close();
      standing = nullptr;
    } else {
      standing = window;
    }
  });
  closer.start(300);
  const int code = runShelf(line, [&](ShelfWindow& shelf) {
    ++shown;
    QTimer::singleShot(0, &shelf, [&, round = shown] {
      if (!test::runUntil([&] { return shelf.cardsShown() == shelf.discCount(); }))
        problems << QStringLiteral("cards");
      if (shelf.discCount() != 1 || shelf.card(0).title != QStringLiteral("December 2026"))
        problems << QStringLiteral("round %1: the shelf shows %2 discs").arg(round).arg(shelf.discCount());
      descriptors.push_back(openDescriptors());
      threads.push_back(namedThreads());
      pictureBytes.push_back(decodedPictureBytes());
      windows.push_back(int(QApplication::topLevelWidgets().size()));
      // The reader goes to another program and back: only the menu that runs may hear it.
      QWindowSystemInterface::handleApplicationStateChanged(Qt::ApplicationInactive);
      QWindowSystemInterface::flushWindowSystemEvents();
      QWindowSystemInterface::handleApplicationStateChanged(Qt::ApplicationActive);
      QWindowSystemInterface::flushWindowSystemEvents();
      if (round == 3) {
        shelf.close();
        return;
      }
      shelf.activateWindow();
      shelf.list()->setFocus();
      press(Qt::Key_Return);
    });
  });
  EXPECT_EQ(menus, 2);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(shown, 3);
  ASSERT_EQ(descriptors.size(), 3u);
  EXPECT_EQ(descriptors[2], descriptors[1]);
  EXPECT_EQ(windows[2], windows[1]);
  EXPECT_EQ(threads[2], threads[1]);
  EXPECT_EQ(threads[1], threads[0]);
  // Every picture of a menu goes with it.
  EXPECT_EQ(pictureBytes[1], pictureBytes[0]);
  EXPECT_EQ(pictureBytes[2], pictureBytes[0]);
  EXPECT_EQ(loadRecentDiscs(), QStringList{image});
}

TEST_F(ShelfTest, KeysNamesAndTheFileChooser) {
  QTemporaryDir discs;
  for (const char* name : {"Alpha", "March", "Zulu"})
    QDir().mkpath(discs.filePath(QString::fromLatin1(name) + QStringLiteral("/Database")));
  test::writeFile(discs.filePath(QStringLiteral("broken.iso")), "not an image");
  ShelfCache cache(home.filePath(QStringLiteral("cache")));
  ShelfWindow shelf(cache);
  QStringList chosen, asked;
  shelf.onChosen = [&](const QString& path) { chosen << path; };
  shelf.chooseFile = [&](QWidget*, bool folder) {
    asked << (folder ? QStringLiteral("folder") : QStringLiteral("image"));
    return QStringLiteral("/picked/") + asked.last();
  };
  shelf.setDiscs(findDiscs({{}, {}, {discs.path()}}));
  shelf.show();
  shelf.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&shelf));
  ASSERT_TRUE(test::runUntil([&] { return shelf.cardsShown() == 4; }));
  // Each disc said by its name; the one that cannot be read with its reason.
  const QAbstractItemModel* model = shelf.list()->model();
  QStringList said;
  for (int row = 0; row < model->rowCount(); ++row)
    said << model->index(row, 0).data(Qt::AccessibleTextRole).toString();
  EXPECT_EQ(said, (QStringList{QStringLiteral("Alpha"), QStringLiteral("broken.iso"), QStringLiteral("March"),
                               QStringLiteral("Zulu")}));
  EXPECT_EQ(model->index(1, 0).data(Qt::DisplayRole).toString(),
            QStringLiteral("broken.iso\nno ISO 9660 volume found"));
  EXPECT_TRUE(model->index(1, 0)
                  .data(Qt::AccessibleDescriptionRole)
                  .toString()
                  .startsWith(QLatin1String("no ISO 9660 volume found")));
  EXPECT_EQ(shelf.list()->accessibleName(), QStringLiteral("Discs"));
  // What a screen reader is told of the list: each disc an item by its name.
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(shelf.list());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->role(), QAccessible::List);
  ASSERT_EQ(list->childCount(), 4);
  QStringList heard;
  for (int i = 0; i < list->childCount(); ++i) heard << list->child(i)->text(QAccessible::Name);
  EXPECT_EQ(heard, said);

  // Typing the start of a name finds it; the arrows walk on; Return chooses.
  shelf.list()->setFocus();
  QTest::keyClicks(shelf.list(), QStringLiteral("ma"));
  EXPECT_EQ(shelf.list()->currentIndex().row(), 2);
  press(Qt::Key_Right);
  EXPECT_EQ(shelf.list()->currentIndex().row(), 3);
  press(Qt::Key_Return);
  EXPECT_EQ(chosen, QStringList{discs.filePath(QStringLiteral("Zulu"))});
  // A double click chooses the disc under the pointer.
  const QRect alpha = shelf.list()->visualRect(model->index(0, 0));
  QTest::mouseClick(shelf.list()->viewport(), Qt::LeftButton, {}, alpha.center());
  EXPECT_EQ(shelf.list()->currentIndex().row(), 0);  // one click only selects
  QTest::mousePress(shelf.list()->viewport(), Qt::LeftButton, {}, alpha.center());
  QTest::mouseDClick(shelf.list()->viewport(), Qt::LeftButton, {}, alpha.center());
  EXPECT_EQ(chosen.size(), 2);
  EXPECT_EQ(chosen.value(1), discs.filePath(QStringLiteral("Alpha")));
  chosen.removeLast();
  // A disc that cannot be read is not opened: the reason stands.
  shelf.chooseRow(1);
  EXPECT_EQ(chosen.size(), 1);

  press(Qt::Key_O, Qt::ControlModifier);
  QTest::mouseClick(shelf.openButton(), Qt::LeftButton);
  press(Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(asked, (QStringList{QStringLiteral("image"), QStringLiteral("image"), QStringLiteral("folder")}));
  EXPECT_EQ(chosen.mid(1), (QStringList{QStringLiteral("/picked/image"), QStringLiteral("/picked/image"),
                                        QStringLiteral("/picked/folder")}));
}

TEST_F(ShelfTest, NoDiscsAnywhereSaysSoAndOffersTheChooser) {
  ShelfCache cache(home.filePath(QStringLiteral("cache")));
  ShelfWindow shelf(cache);
  shelf.setDiscs({}, QStringLiteral("~/Discs, removable media"));
  shelf.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shelf));
  EXPECT_TRUE(shelf.emptyWord()->isVisible());
  EXPECT_TRUE(shelf.emptyWord()->text().startsWith(
      QLatin1String("No discs were found in ~/Discs, removable media.")));
  EXPECT_TRUE(shelf.openButton()->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), shelf.openButton());
}

}  // namespace
}  // namespace vokt
