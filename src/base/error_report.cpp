// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/error_report.h"

#include <limits>

namespace vokt {

namespace {

// Cuts to at most `length` characters plus an ellipsis: a 250-character text with length 200 keeps
// 200 and becomes 201 long, or keeps 199 if the 200th is a high surrogate.
QString cut(const QString& text, qsizetype length) {
  if (text.size() <= length) return text;
  // Never between the two halves of a character outside the basic plane.
  qsizetype keep = length;
  if (text[keep - 1].isHighSurrogate()) --keep;
  return text.left(keep) + QChar(0x2026);
}

}  // namespace

QString quoted(const QString& value) { return cut(value, kQuotedLength); }

QString messageText(const QString& text) { return cut(text, kMessageLength); }

void failCannotOpen(const QString& path) {
  throw DiscError(QStringLiteral("Cannot open file %1").arg(quoted(path)));
}

void failListIndex(qsizetype index) {
  throw DiscError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

void failInteger(const QString& value) {
  throw DiscError(QStringLiteral("'%1' is not a valid integer value").arg(quoted(value)));
}

void failBitmap() { throw DiscError(QStringLiteral("Bitmap image is not valid")); }

int toInteger(const QString& value) {
  qsizetype i = 0;
  const qsizetype n = value.size();
  while (i < n && value[i] == QLatin1Char(' ')) ++i;
  bool negative = false;
  if (i < n && (value[i] == QLatin1Char('-') || value[i] == QLatin1Char('+'))) {
    negative = value[i] == QLatin1Char('-');
    ++i;
  }
  // Besides "$", a "0x" or "0X" prefix also selects hex; the sign comes before either, so "-$10"
  // gives -16.
  int base = 10;
  if (i < n && value[i] == QLatin1Char('$')) {
    base = 16;
    ++i;
  } else if (i + 1 < n && value[i] == QLatin1Char('0') &&
             (value[i + 1] == QLatin1Char('x') || value[i + 1] == QLatin1Char('X'))) {
    base = 16;
    i += 2;
  }
  // Blanks, sign and prefix with nothing after them, as in "", "-" or "$", fail.
  if (i >= n) failInteger(value);
  qint64 result = 0;
  for (; i < n; ++i) {
    // Only ASCII 0-9 count as digits, and a-f in either case only in hex; anything else fails,
    // trailing blanks included.
    const int digit =
        QChar(value[i]).isDigit() && value[i].unicode() < 128 ? value[i].unicode() - '0'
        : (base == 16 && value[i].toLower() >= QLatin1Char('a') && value[i].toLower() <= QLatin1Char('f'))
            ? value[i].toLower().unicode() - 'a' + 10
            : -1;
    if (digit < 0) failInteger(value);
    result = result * base + digit;
    // Capping at INT_MAX+1 after each digit keeps the qint64 from overflowing yet lets
    // "-2147483648" through; the range check below then rejects "2147483648".
    if (result > qint64(std::numeric_limits<int>::max()) + 1) failInteger(value);
  }
  if (negative) result = -result;
  if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min())
    failInteger(value);
  return int(result);
}

int toIntegerWithin(const QString& value, int lo, int hi, const QString& what) {
  const int n = toInteger(value);
  if (n < lo || n > hi)
    throw DiscError(QStringLiteral("%1 %2 is outside %3 to %4").arg(what).arg(n).arg(lo).arg(hi));
  return n;
}

void GatheredErrors::reportTo(ErrorSink& sink) {
  if (texts_.isEmpty()) return;
  const QString text = texts_.join(QLatin1Char('\n'));
  // Cleared before reporting, so the next pass starts empty even if the sink throws.
  texts_.clear();
  sink.report(text);
}

bool runHandler(ErrorSink& sink, const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const DiscError& e) {
    sink.report(e.text());
  } catch (const std::exception& e) {
    sink.report(QString::fromLocal8Bit(e.what()));
  }
  return false;
}

}  // namespace vokt
