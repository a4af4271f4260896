// SPDX-License-Identifier: GPL-3.0-or-later
// The test programs of windows, devices and the editors' tools run with a QApplication on the
// headless platform, so widgets, fonts and pictures behave as in the program without a display
// (a test that needs a real display runs itself again on one, naming its platform in
// VOKT_TEST_PLATFORM); movies are decoded by the code the program loads as its movie module,
// linked in.
#include <gtest/gtest.h>

#include <QApplication>

#include "base/movie_decoder.h"
#include "support/test_home.h"

int main(int argc, char** argv) {
  vokt::test::keepStateInTheBuild();
  qputenv("QT_QPA_PLATFORM",
          qEnvironmentVariable("VOKT_TEST_PLATFORM", QStringLiteral("offscreen")).toUtf8());
  QApplication app(argc, argv);
  vokt::linkMovieDecoder();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
