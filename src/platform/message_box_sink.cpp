// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/message_box_sink.h"

#include <QMessageBox>

namespace vokt {

// Shows an error in a modal box kept on top; a report arriving while one box is up, through its
// event loop, is dropped.
void MessageBoxSink::report(const QString& text) {
  if (showing_) return;
  showing_ = true;
  QMessageBox box(QMessageBox::Critical, title_, messageText(text), QMessageBox::Ok);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.exec();
  showing_ = false;
}

}  // namespace vokt
