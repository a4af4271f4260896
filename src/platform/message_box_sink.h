// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Errors shown to the reader: one message box per error, with the exact text.

#include <QString>

#include "base/error_report.h"

class QWidget;

namespace vokt {

class MessageBoxSink : public ErrorSink {
 public:
  explicit MessageBoxSink(QString title) : title_(std::move(title)) {}
  void report(const QString& text) override;
  // True while a box is up: the clock is not fed meanwhile, so a failing timer cannot stack
  // one box on another.
  bool showing() const { return showing_; }

 private:
  QString title_;
  bool showing_ = false;
};

}  // namespace vokt
