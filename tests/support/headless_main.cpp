// SPDX-License-Identifier: GPL-3.0-or-later
// The test programs of the base and the menu run with a QGuiApplication on the headless
// platform: fonts and pictures behave as in the program, and nothing of widgets, sound or
// movies is linked in.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "support/test_home.h"

int main(int argc, char** argv) {
  vokt::test::keepStateInTheBuild();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
