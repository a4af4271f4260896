// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shelf/shelf_run.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "app/menu_session.h"
#include "app/shelf/shelf_controller.h"
#include "app/shelf/shelf_window.h"
#include "base/scheduler.h"
#include "platform/live_clock.h"
#include "platform/message_box_sink.h"
#include "shelf/recent_discs.h"
#include "shelf/shelf_cache.h"

namespace vokt {

namespace {

// For the shelf's benchmark (bench/shelf.sh): VOKT_SHELF_LOG holds the wall-clock time in ms
// at which the program was started; the first paint of the shelf with its discs listed and the
// first paint with every card shown are printed as "shelf_first_screen_ms N" and
// "shelf_all_pictures_ms N" from then, with the peak resident memory, and the shelf closes (a
// shelf of no disc says "shelf_discs 0" and the first line of its word, and closes).
class ShelfLog : public QObject {
 public:
  ShelfLog(ShelfWindow& shelf, qint64 startMs) : shelf_(shelf), startMs_(startMs) {
    shelf.list()->viewport()->installEventFilter(this);
    shelf.emptyWord()->installEventFilter(this);
    // The last card may fall outside the first screen: the list is painted once more.
    shelf.onAllCardsShown = [&shelf] { shelf.list()->viewport()->update(); };
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || done_) return QObject::eventFilter(watched, event);
    const bool result = QObject::eventFilter(watched, event);
    const qint64 ms = QDateTime::currentMSecsSinceEpoch() - startMs_;
    if (watched == shelf_.emptyWord()) {
      // No disc: what the shelf says instead.
      done_ = true;
      QTimer::singleShot(0, &shelf_, [this] {
        std::printf("shelf_discs 0\nshelf_empty_word %s\n",
                    qPrintable(shelf_.emptyWord()->text().section(QLatin1Char('\n'), 0, 0)));
        std::fflush(stdout);
        shelf_.close();
      });
      return result;
    }
    if (!firstShown_ && shelf_.discCount() > 0) {
      firstShown_ = true;
      std::printf("shelf_first_screen_ms %lld ms\n", static_cast<long long>(ms));
    }
    if (shelf_.discCount() > 0 && shelf_.cardsShown() == shelf_.discCount()) {
      done_ = true;
      // The paint goes out first; then the figures, and the shelf closes.
      QTimer::singleShot(0, &shelf_, [this, ms] {
        std::printf("shelf_all_pictures_ms %lld ms\nshelf_discs %d\nshelf_peak_rss_mb %.1f MB\n",
                    static_cast<long long>(ms), shelf_.discCount(), peakResidentMb());
        std::fflush(stdout);
        shelf_.close();
      });
    }
    std::fflush(stdout);
    return result;
  }
  static double peakResidentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
  }

 private:
  ShelfWindow& shelf_;
  qint64 startMs_;
  bool firstShown_ = false;
  bool done_ = false;
};

// The places searched, as the shelf's empty word names them.
QString placesNamed(const DiscPlaces& places) {
  QStringList names;
  for (const QString& folder : places.folders) names << QDir::toNativeSeparators(folder);
  names << QStringLiteral("removable media");
  return names.join(QStringLiteral(", "));
}

}  // namespace

int runShelf(const CommandLine& line, std::function<void(ShelfWindow&)> shown) {
  QApplication::setQuitOnLastWindowClosed(false);
  MessageBoxSink errors(QStringLiteral("Vokt"));
  ShelfCache cache;
  // The game controllers' reads are paced on a scheduler of the shelf's own, as in the menu.
  Scheduler scheduler;
  LiveClock clock(scheduler);
  ShelfWindow shelf(cache);
  // Reading while the shelf's window is active, so not while the menu runs: the menu's own
  // reader has the controllers then, and SDL's controller part stays up under it.
  ShelfController controller(shelf, scheduler);
  QString chosen;
  shelf.onChosen = [&](const QString& path) {
    chosen = path;
    QApplication::exit(0);
  };
  bool closed = false;
  shelf.onClosed = [&closed] {
    closed = true;
    QApplication::exit(0);
  };
  std::unique_ptr<ShelfLog> log;
  if (const qint64 start = qgetenv("VOKT_SHELF_LOG").toLongLong(); start > 0)
    log = std::make_unique<ShelfLog>(shelf, start);
  QString shelfOf = line.shelfOf;
  bool placed = false;
  for (;;) {
    const DiscPlaces places =
        shelfOf.isEmpty() ? discPlacesAtHand(loadRecentDiscs(), line.disc) : DiscPlaces{{}, {}, {shelfOf}};
    shelf.setDiscs(findDiscs(places), placesNamed(places));
    if (!placed) {
      if (QScreen* screen = QGuiApplication::primaryScreen())
        shelf.move(screen->availableGeometry().center() - shelf.rect().center());
      placed = true;
    }
    shelf.show();
    shelf.raise();
    shelf.activateWindow();
    chosen.clear();
    if (shown) shown(shelf);
    int code = 0;
    // Only a choice or the shelf's closing ends the shelf's loop (a quit the menu left
    // behind it does not).
    while (chosen.isEmpty() && !closed) code = QApplication::exec();
    if (chosen.isEmpty()) return code;
    // A folder of discs opened from the file chooser: the shelf of that folder, as on the
    // command line.
    if (folderKind(chosen) == FolderKind::Shelf) {
      shelfOf = chosen;
      continue;
    }
    shelf.hide();
    CommandLine menu = line;
    menu.action = CommandLine::Action::Menu;
    menu.disc = chosen;
    menu.shelfOf.clear();
    QString reason;
    menu.volume = openVolume(chosen, &reason);
    if (!menu.volume) {
      errors.report(QStringLiteral("%1 is not a disc image or folder that can be read (%2)")
                        .arg(QDir::toNativeSeparators(chosen), reason));
      continue;
    }
    (void)rememberDisc(chosen);
    runMenuSession(menu);
  }
}

}  // namespace vokt
