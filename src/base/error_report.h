// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Errors raised while handling an event. A handler that meets bad disc content throws a
// DiscError; the dispatcher shows its text in one message box, skips the rest of that
// handler and lets the program go on.

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <string>

namespace vokt {

class DiscError : public std::exception {
 public:
  explicit DiscError(QString text) : text_(std::move(text)), utf8_(text_.toStdString()) {}
  const QString& text() const { return text_; }
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  QString text_;
  std::string utf8_;
};

// A value of a disc's file as a message quotes it: its first kQuotedLength characters, then
// "…" where it was cut. A value is a whole line of a control file and may run to megabytes;
// a message box lays its text out again over the whole paragraph for every line it breaks,
// so such a value quoted whole would hold the program for a minute before the box came.
constexpr qsizetype kQuotedLength = 200;
QString quoted(const QString& value);
// The longest text a message box is given, cut the same way: a last guard for a text that
// quotes something unshortened.
constexpr qsizetype kMessageLength = 4000;
QString messageText(const QString& text);

// The messages of the errors a disc can cause, worded as the program has always shown them.
[[noreturn]] void failCannotOpen(const QString& path);
[[noreturn]] void failListIndex(qsizetype index);
[[noreturn]] void failInteger(const QString& value);
[[noreturn]] void failBitmap();

// Converts a decimal integer as the control files write it: optional leading blanks, an
// optional sign, digits (or "$" and hex digits), nothing after. Fails with the integer message.
int toInteger(const QString& value);
// The same, for a value that must lie in lo..hi; outside it fails with "<what> <n> is outside
// <lo> to <hi>".
int toIntegerWithin(const QString& value, int lo, int hi, const QString& what);

// Where error texts go: a message box in the program, a list in tests.
class ErrorSink {
 public:
  virtual ~ErrorSink() = default;
  virtual void report(const QString& text) = 0;
};

class RecordingErrorSink : public ErrorSink {
 public:
  void report(const QString& text) override { reports.append(text); }
  QStringList reports;
};

// Gathers the reports of a pass that goes on past each error (the feature files read at
// start), so the reader is told once: one text, the reports one to a line, each once.
class GatheredErrors : public ErrorSink {
 public:
  void report(const QString& text) override {
    if (!texts_.contains(text)) texts_.append(text);
  }
  // Reports what was gathered to `sink` as one text, if anything, and starts afresh.
  void reportTo(ErrorSink& sink);

 private:
  QStringList texts_;
};

// Runs one handler; a DiscError (or any other std::exception) raised in it is reported once
// and the rest of the handler is skipped. Returns false when the handler was cut short.
bool runHandler(ErrorSink& sink, const std::function<void()>& handler);

}  // namespace vokt
