// SPDX-License-Identifier: GPL-3.0-or-later
// Integer conversion as the control files need it, the error texts, and the handler guard.
#include "base/error_report.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vokt {
namespace {

struct IntegerCase {
  const char* text;
  bool valid;
  int value;
};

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
    SCOPED_TRACE(text.toStdString());
    if (c.valid) {
      EXPECT_EQ(toInteger(text), c.value);
      continue;
    }
    try {
      toInteger(text);
      ADD_FAILURE() << "accepted";
    } catch (const DiscError& e) {
      EXPECT_EQ(e.text(), QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
  }
}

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

TEST(RunHandler, ReportsOnceAndStopsTheHandler) {
  RecordingErrorSink sink;
  int reached = 0;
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
