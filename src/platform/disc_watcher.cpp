// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/disc_watcher.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

namespace vokt {

DiscWatcher::DiscWatcher(const QString& disc, Scheduler& scheduler, QObject* parent)
    : QObject(parent), disc_(disc), settle_(scheduler, kSettleMs) {
  // Disabling first makes the settle timer fire once per burst of changes; re-watching before
  // onSettled lets the handler see a disc whose renamed-over files are watched again.
  settle_.setHandler([this] {
    settle_.disable();
    // A file saved by renaming a new one over it is a new file: it is watched again.
    watchAll();
    if (onSettled) onSettled();
  });
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { changed(); });
  // A folder change may bring new files or folders, so they are watched before the settle wait
  // restarts.
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
    watchAll();
    changed();
  });
  watchAll();
}

int DiscWatcher::watchedCount() const { return int(watcher_.files().size() + watcher_.directories().size()); }

void DiscWatcher::changed() {
  // Disabling before enabling starts the wait afresh, so every change within kSettleMs postpones
  // onSettled.
  settle_.disable();
  settle_.enable();
}

void DiscWatcher::watchAll() {
  QStringList paths;
  const QFileInfo disc(disc_);
  if (disc.isDir()) {
    paths << disc.absoluteFilePath();
    QDirIterator it(disc.absoluteFilePath(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) paths << it.next();
  } else if (disc.exists()) {
    paths << disc.absoluteFilePath();  // an image, as one file
  }
  // Only paths not yet watched are added, so each call after a folder change adds just the new
  // entries.
  const QStringList watched = watcher_.files() + watcher_.directories();
  const QSet<QString> known(watched.begin(), watched.end());
  QStringList fresh;
  for (const QString& path : paths)
    if (!known.contains(path)) fresh << path;
  if (!fresh.isEmpty()) watcher_.addPaths(fresh);
}

}  // namespace vokt
