// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A copy out of a disc image that takes a while is shown: past a second, a progress dialog
// names the file being copied and how far the copy is, and its Cancel stops the copy. The copy
// runs on another thread and the menu draws on meanwhile; the dialog's timing runs on the
// menu's scheduler.

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>

#include "base/scheduler.h"

class QProgressDialog;

namespace vokt {

// What a copy has done, shared by the copying thread and the window's.
struct CopyState {
  // Called from the copying thread: records the progress; false once the reader cancelled.
  bool update(const QString& file, qint64 done, qint64 total);

  std::mutex mutex;
  QString file;
  qint64 done = 0;
  qint64 total = 0;
  std::atomic<bool> cancelled{false};
};

class CopyProgress : public QObject {
 public:
  static constexpr int kShownAfterMs = 1000;
  static constexpr int kUpdateMs = 100;

  CopyProgress(Scheduler& scheduler, std::shared_ptr<CopyState> state, QObject* parent = nullptr);
  ~CopyProgress() override;

  // Null until the copy has taken kShownAfterMs.
  QProgressDialog* dialog() const { return dialog_.get(); }

 private:
  void tick();

  std::shared_ptr<CopyState> state_;
  IntervalTimer timer_;
  std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace vokt
