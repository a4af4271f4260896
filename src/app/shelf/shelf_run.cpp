// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shelf/shelf_run.h"

#include <QApplication>
#include <QDir>
#include <QScreen>

#include "app/app_icon.h"
#include "app/menu_session.h"
#include "app/shelf/shelf_window.h"
#include "platform/message_box_sink.h"
#include "shelf/recent_discs.h"
#include "shelf/shelf_cache.h"

namespace vokt {

namespace {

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
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(drawAppIcon(64))));
  MessageBoxSink errors(QStringLiteral("Vokt"));
  ShelfCache cache;
  ShelfWindow shelf(cache);
  QString chosen;
  shelf.onChosen = [&](const QString& path) {
    chosen = path;
    QApplication::exit(0);
  };
  shelf.onClosed = [] { QApplication::exit(0); };
  bool placed = false;
  for (;;) {
    const DiscPlaces places = line.shelfOf.isEmpty() ? discPlacesAtHand(loadRecentDiscs(), line.disc)
                                                     : DiscPlaces{{}, {}, {line.shelfOf}};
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
    const int code = QApplication::exec();
    if (chosen.isEmpty()) return code;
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
