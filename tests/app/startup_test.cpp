#include <gtest/gtest.h>

#include "support/fixture_disc.h"

namespace vokt::test {
namespace {

TEST(Startup, MinimalDiscLoadsWithoutErrors) {
  FixtureDisc disc;
  disc.makeMinimal(3);
  TestProgram t(disc.root());
  t.start();
  EXPECT_TRUE(t.errors.reports.isEmpty()) << t.errors.reports.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(t.m.FeatureCount, 3);
  EXPECT_TRUE(t.program->created);
}

}  // namespace
}  // namespace vokt::test
