// SPDX-License-Identifier: GPL-3.0-or-later
// Integer conversion as the control files need it, the error texts, and the handler guard.
#include "base/error_report.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vokt {
namespace {

// One row of the table. It holds the input as UTF-8 bytes, whether toInteger must accept it, and
// the value it must return. The value is ignored when valid is false.
struct IntegerCase {
  const char* text;
  bool valid;
  int value;
};

// Each text goes through toInteger. An accepted text must give exactly the listed value. A refused
// text must throw a DiscError whose text quotes the input. Leading spaces, one sign, a "$" or "0x"
// hexadecimal prefix and the full 32-bit range pass. Trailing spaces, empty text, values past
// 2147483647 or below -2147483648, doubled signs and non-ASCII digits are refused.
TEST(ToInteger, Table) {
  const IntegerCase cases[] = {
      {"12", true, 12},
      {" 12", true, 12},
      {"   12", true, 12},
      {"-3", true, -3},
      {"+4", true, 4},
      {" -7", true, -7},
      {"0", true, 0},
      {"-0", true, 0},
      {"007", true, 7},
      {"$1F", true, 31},
      {"$1f", true, 31},
      {"-$10", true, -16},
      {"0x1A", true, 26},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"12 ", false, 0},
      {"", false, 0},
      {" ", false, 0},
      {"abc", false, 0},
      {"1a", false, 0},
      {"99999999999", false, 0},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"1.5", false, 0},
      {"1e3", false, 0},
      {"-", false, 0},
      {"+", false, 0},
      {"$", false, 0},
      {"$G", false, 0},
      {"1 2", false, 0},
      {"--1", false, 0},
      {"+-1", false, 0},
      {"- 1", false, 0},
      {"\xEF\xBC\x91\xEF\xBC\x92", false, 0},  // full-width digits one and two
  };
  for (const IntegerCase& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    // Puts the failing input into any assertion message from this iteration.
    SCOPED_TRACE(text.toStdString());
    if (c.valid) {
      EXPECT_EQ(toInteger(text), c.value);
      continue;
    }
    // A refused text must throw, so reaching ADD_FAILURE means toInteger returned instead.
    try {
      toInteger(text);
      ADD_FAILURE() << "accepted";
    } catch (const DiscError& e) {
      EXPECT_EQ(e.text(), QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
  }
}

// Each fail function must throw rather than return. The exception must carry the same message
// through text() and what(), so std::exception handlers see the same words as the QString.
TEST(DiscErrors, Messages) {
  struct Case {
    std::function<void()> fail;
    const char* text;
  };
  const Case cases[] = {
      {[] { failCannotOpen(QStringLiteral("Engine\\Control\\Ctr.txt")); },
       "Cannot open file Engine\\Control\\Ctr.txt"},
      {[] { failListIndex(41); }, "List index out of bounds (41)"},
      {[] { failInteger(QStringLiteral("-1x")); }, "'-1x' is not a valid integer value"},
      {[] { failBitmap(); }, "Bitmap image is not valid"},
  };
  for (const Case& c : cases) {
    try {
      c.fail();
      ADD_FAILURE() << "did not throw: " << c.text;
    } catch (const DiscError& e) {
      EXPECT_EQ(e.text(), QString::fromLatin1(c.text));
      EXPECT_STREQ(e.what(), c.text);
    }
  }
}

// A value is quoted in a message up to kQuotedLength characters, then "…"; a character
// outside the basic plane is never split. A message box gets at most kMessageLength.
TEST(DiscErrors, LongValuesAreQuotedShort) {
  // Exactly kQuotedLength characters is the longest value quoted unchanged. One more, or ten
  // mebibytes more, is cut to kQuotedLength plus the ellipsis. After kQuotedLength-1 x's, the pair
  // would end past the limit, so it is dropped whole for the ellipsis. After kQuotedLength-2 x's,
  // it ends exactly at the limit and stays.
  const QString x200(kQuotedLength, u'x');
  const QString pair = QString::fromUtf8("\xF0\x9F\x92\xBF");  // one character, two halves
  const QString ellipsis(QChar(0x2026));
  const struct {
    QString value;
    QString shown;
  } cases[] = {
      {QString(), QString()},
      {x200, x200},
      {x200 + u'y', x200 + ellipsis},
      {QString(10 * 1024 * 1024, u'x'), x200 + ellipsis},
      {x200.left(kQuotedLength - 1) + pair, x200.left(kQuotedLength - 1) + ellipsis},
      {x200.left(kQuotedLength - 2) + pair, x200.left(kQuotedLength - 2) + pair},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.size());
    EXPECT_EQ(quoted(c.value), c.shown);
    // Runs a fail function and returns the text of the DiscError it throws. If the function
    // returns normally, the result is an empty string, so a missing throw shows up as a mismatch.
    const auto text = [](const std::function<void()>& fail) {
      try {
        fail();
      } catch (const DiscError& e) {
        return e.text();
      }
      return QString();
    };
    // Both messages must embed the shortened form, never the full value.
    EXPECT_EQ(text([&] { failInteger(c.value); }),
              QStringLiteral("'%1' is not a valid integer value").arg(c.shown));
    EXPECT_EQ(text([&] { failCannotOpen(c.value); }), QStringLiteral("Cannot open file %1").arg(c.shown));
  }
  // messageText cuts whole messages at kMessageLength the same way: one character over gives
  // kMessageLength characters plus the ellipsis.
  EXPECT_EQ(messageText(QString(kMessageLength, u'm')), QString(kMessageLength, u'm'));
  EXPECT_EQ(messageText(QString(kMessageLength + 1, u'm')), QString(kMessageLength, u'm') + ellipsis);
}

// Gathered reports reach the sink as one text, one report to a line, each once; nothing
// gathered reports nothing, and each hand-over starts afresh.
TEST(GatheredErrors, ReportOnceAsOneText) {
  RecordingErrorSink sink;
  GatheredErrors gathered;
  // A hand-over with nothing gathered must not call the sink at all.
  gathered.reportTo(sink);
  EXPECT_TRUE(sink.reports.isEmpty());
  // The repeated "a" report appears only once in the result, in first-seen order.
  for (const char* text : {"Cannot open file a", "Cannot open file b", "Cannot open file a"})
    gathered.report(QString::fromLatin1(text));
  gathered.reportTo(sink);
  // The first hand-over emptied the gathered list, so this one adds nothing and the sink keeps a
  // single entry.
  gathered.reportTo(sink);
  EXPECT_EQ(sink.reports, QStringList{QStringLiteral("Cannot open file a\nCannot open file b")});
}

TEST(RunHandler, ReportsOnceAndStopsTheHandler) {
  RecordingErrorSink sink;
  int reached = 0;
  // runHandler returns false when the handler throws. The first throw ends the handler, so the
  // second increment and the second failure never run.
  const bool finished = runHandler(sink, [&] {
    ++reached;
    failBitmap();
    ++reached;
    failCannotOpen(QStringLiteral("never"));
  });
  EXPECT_FALSE(finished);
  EXPECT_EQ(reached, 1);
  EXPECT_EQ(sink.reports, QStringList{QStringLiteral("Bitmap image is not valid")});
}

TEST(RunHandler, OtherExceptionsAreReportedWithTheirText) {
  RecordingErrorSink sink;
  // An exception that is not a DiscError is still caught and reported by its what() text.
  EXPECT_FALSE(runHandler(sink, [] { throw std::runtime_error("Stream read error"); }));
  EXPECT_EQ(sink.reports, QStringList{QStringLiteral("Stream read error")});
}

TEST(RunHandler, AHandlerThatFinishesReportsNothing) {
  RecordingErrorSink sink;
  int ran = 0;
  EXPECT_TRUE(runHandler(sink, [&] { ++ran; }));
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(sink.reports.isEmpty());
}

// Each handler is guarded on its own: one failing does not stop the next from running.
TEST(RunHandler, EachHandlerIsGuardedOnItsOwn) {
  RecordingErrorSink sink;
  // The return value is ignored here. What matters is that the sink keeps this report and the next
  // call still runs its handler.
  runHandler(sink, [] { failListIndex(3); });
  int ran = 0;
  EXPECT_TRUE(runHandler(sink, [&] { ++ran; }));
  runHandler(sink, [] { failInteger(QStringLiteral("x")); });
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(sink.reports, (QStringList{QStringLiteral("List index out of bounds (3)"),
                                       QStringLiteral("'x' is not a valid integer value")}));
}

}  // namespace
}  // namespace vokt
