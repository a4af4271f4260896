// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/launcher/copy_progress.h"

#include <QLocale>
#include <QProgressDialog>

namespace vokt {

namespace {

// The dialog's range: a copy of any size in these steps.
constexpr int kSteps = 1000;

}  // namespace

bool CopyState::update(const QString& copied, qint64 doneBytes, qint64 totalBytes) {
  std::lock_guard lock(mutex);
  file = copied;
  done = doneBytes;
  total = totalBytes;
  return !cancelled.load();
}

CopyProgress::CopyProgress(Scheduler& scheduler, std::shared_ptr<CopyState> state, QObject* parent)
    : QObject(parent), state_(std::move(state)), timer_(scheduler, kShownAfterMs, [this] { tick(); }) {
  timer_.setWakesFrames(false);
  timer_.enable();
}

CopyProgress::~CopyProgress() = default;

void CopyProgress::tick() {
  // The first tick comes after kShownAfterMs and builds the dialog; switching the interval to
  // kUpdateMs makes every later tick only refresh it.
  if (!dialog_) {
    dialog_ = std::make_unique<QProgressDialog>();
    dialog_->setWindowTitle(QStringLiteral("Copying from the disc image"));
    dialog_->setCancelButtonText(QStringLiteral("Cancel"));
    dialog_->setRange(0, kSteps);
    // Without autoClose and autoReset off, reaching kSteps would hide or reset the dialog before
    // the copy reports its end; minimum duration 0 shows it at once, the timer having waited
    // already.
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setMinimumDuration(0);
    QObject::connect(dialog_.get(), &QProgressDialog::canceled, this,
                     [state = state_] { state->cancelled = true; });
    dialog_->show();
    timer_.setInterval(kUpdateMs);
  }
  QString file;
  qint64 done = 0, total = 0;
  {
    // Copied under the lock so the dialog calls below run without holding it.
    std::lock_guard lock(state_->mutex);
    file = state_->file;
    done = state_->done;
    total = state_->total;
  }
  const QLocale locale;
  dialog_->setLabelText(QStringLiteral("Copying %1\n(%2 of %3)")
                            .arg(file, locale.formattedDataSize(done), locale.formattedDataSize(total)));
  // For example, done 3 of total 4 gives 3 * 1000 / 4 = 750; an unknown total of 0 shows 0 rather
  // than dividing by zero.
  dialog_->setValue(total > 0 ? int(done * kSteps / total) : 0);
}

}  // namespace vokt
