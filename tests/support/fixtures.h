// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The test files written by others, kept beside the project (../shared/fixtures). A test that
// needs them skips with a word where they are missing, except where VOKT_REQUIRE_FIXTURES is
// set (CI sets it): there a missing folder fails the test, so no test passes by not running.

#include <gtest/gtest.h>

#include <QDir>
#include <QString>

namespace vokt::test {

// VOKT_FIXTURES_DIR in the environment, else the folder the build was configured with.
inline QString fixturesDir() {
  return qEnvironmentVariable("VOKT_FIXTURES_DIR", QStringLiteral(VOKT_FIXTURES_DIR));
}

inline bool fixturesRequired() { return qEnvironmentVariableIsSet("VOKT_REQUIRE_FIXTURES"); }

}  // namespace vokt::test

// Ends the test when `available` is false: a skip saying what is missing, or a failure where
// the fixtures are required.
#define VOKT_NEEDS_FIXTURES(available, what)                                            \
  do {                                                                                  \
    if (!(available)) {                                                                 \
      if (::vokt::test::fixturesRequired()) FAIL() << "missing test files: " << (what); \
      GTEST_SKIP() << "missing test files: " << (what);                                 \
    }                                                                                   \
  } while (false)
