// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Watches a disc on the file system while an editor works on it: every folder of a disc
// folder and every file in them, or a disc image as one file, through the file system's own
// notification (inotify on Linux), so nothing runs while nothing changes. A change starts the
// settle timer on the menu's scheduler, and each further change starts it again; once the
// writes have settled for kSettleMs, `onSettled` runs, once for the lot.

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <functional>

#include "base/scheduler.h"

namespace vokt {

class DiscWatcher : public QObject {
 public:
  // An editor's save is a few writes, or a write and a rename, within a few milliseconds; a
  // reload this long after the last of them stays well within half a second of it.
  static constexpr int kSettleMs = 150;

  DiscWatcher(const QString& disc, Scheduler& scheduler, QObject* parent = nullptr);

  std::function<void()> onSettled;

  // The folders and files watched (a new file or folder is watched from its folder's change).
  int watchedCount() const;
  // Whether a change waits for the writes to settle.
  bool settling() const { return settle_.enabled(); }

 private:
  void changed();
  void watchAll();
  QString disc_;
  QFileSystemWatcher watcher_;
  IntervalTimer settle_;
};

}  // namespace vokt
