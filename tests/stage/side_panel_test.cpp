// SPDX-License-Identifier: GPL-3.0-or-later
// The category side panel: where headers and titles go, the row map that tells what a click
// hit, and what a click on a header, an empty row or a title does.
#include "stage/side_panel.h"

#include <gtest/gtest.h>

#include "control/feature_file.h"
#include "support/test_program.h"

namespace vokt {
namespace {

using test::FixtureDisc;
using test::TestProgram;

// Features 0 to 2 have demos, feature 3 a strategy guide; every feature without demos has a
// picture and so is a preview.
class SidePanelTest : public ::testing::Test {
 protected:
  SidePanelTest() {
    disc.makeMinimal(4);
    for (int n = 0; n < 3; ++n)
      disc.writeLines(
          QStringLiteral("Database/Control/featur%1.txt").arg(n),
          FixtureDisc::featureLines(n, {{QStringLiteral("*Demo Path"), QStringLiteral("d, d.exe")}}));
    disc.writeLines(
        QStringLiteral("Database/Control/featur3.txt"),
        FixtureDisc::featureLines(3, {{QStringLiteral("*StrategyGif"), QStringLiteral("s, s.htm")}}));
    t = std::make_unique<TestProgram>(disc.root());
    t->start();
  }
  Menu& m() { return t->m; }
  void click(int y) {
    DXDraw1MouseDown(m(), y);
    DXDraw1Click(m());
  }
  std::vector<int> headerTops() {
    std::vector<int> tops;
    for (const SpriteRec& header : m().HeaderSprites) tops.push_back(header.Y);
    return tops;
  }
  // Rows of the map that hold `name`.
  std::vector<int> rowsOf(const QString& name) {
    std::vector<int> rows;
    for (int r = 0; r < int(m().screenlist.size()); ++r)
      if (m().screenlist[r] == name) rows.push_back(r);
    return rows;
  }
  // Panel rows of the presented picture that carry near-white title pixels.
  std::vector<int> titleRows() {
    const QImage& shown = m().DXDraw1.front();
    std::vector<int> rows;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        const QRgb c = shown.pixel(x, y);
        if (qRed(c) > 0x90 && qGreen(c) > 0x90 && qBlue(c) > 0x90) {
          EXPECT_GE(x, 17) << "title pixel left of the margin at y " << y;
          rows.push_back(y);
          break;
        }
      }
    return rows;
  }

  FixtureDisc disc;
  std::unique_ptr<TestProgram> t;
};

std::vector<int> range(int first, int last) {
  std::vector<int> rows;
  for (int r = first; r <= last; ++r) rows.push_back(r);
  return rows;
}

// A background picture smaller than the panel leaves the rest black: nothing an earlier
// drawing put there (the titles and headers of categories since closed) stays on the panel,
// whichever of its two pictures the next drawing lands on.
TEST(SidePanelBackground, BeyondAPictureSmallerThanThePanelIsBlack) {
  for (const QSize size : {QSize(kPanelWidth, 100), QSize(60, kPanelHeight), QSize(60, 60)}) {
    SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
    FixtureDisc disc;
    disc.makeMinimal(6);
    for (int n = 0; n < 6; ++n)
      disc.writeLines(
          QStringLiteral("Database/Control/featur%1.txt").arg(n),
          FixtureDisc::featureLines(n, {{QStringLiteral("*Demo Path"), QStringLiteral("d, d.exe")}}));
    disc.writeBmp(QStringLiteral("Engine/Images/framebar.bmp"), size.width(), size.height(), 0x203040);
    TestProgram t(disc.root());
    t.start();
    Menu& m = t.m;
    RedrawSidePanel(m);
    RedrawSidePanel(m);
    const QImage closed = m.DXDraw1.front().copy();
    EXPECT_EQ(closed.pixel(kPanelWidth - 1, kPanelHeight - 1) & 0xFFFFFFu, 0u);
    m.PanelOpenMask = QStringLiteral("11111");
    RedrawSidePanel(m);
    EXPECT_NE(m.DXDraw1.front(), closed);
    m.PanelOpenMask = QStringLiteral("00000");
    for (int i = 0; i < 2; ++i) {
      RedrawSidePanel(m);
      EXPECT_EQ(m.DXDraw1.front(), closed) << "drawing " << i + 1 << " after closing";
    }
    EXPECT_TRUE(t.errors.reports.isEmpty());
  }
}

TEST_F(SidePanelTest, RowMapHasOneRowPerFourPixels) {
  ResetPanelRows(m());
  EXPECT_EQ(m().screenlist, QStringList(90, QStringLiteral("*")));
}

TEST_F(SidePanelTest, MarkPanelRowsBounds) {
  const struct {
    int top, bottom;
    std::vector<int> rows;
  } cases[] = {
      {20, 36, range(5, 9)},
      {4, 7, {1}},
      {0, 10, {}},  // starts above the panel's first pixel row
      {5, 0, {}},   // ends there
      {1, 3, {}},   // lies wholly in row 0
      {340, 356, range(85, 89)},
      {343, 359, range(85, 89)},  // 359 div 4 is 89: still inside
      {344, 360, {}},             // reaches Y 360: no rows at all, though most of it shows
      {350, 500, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.top << ".." << c.bottom);
    ResetPanelRows(m());
    MarkPanelRows(m(), c.top, c.bottom, QStringLiteral("band"));
    EXPECT_EQ(rowsOf(QStringLiteral("band")), c.rows);
  }
}

// The row map and the open mask are safe on their own, whatever ran before: marking rows on a
// map that was never reset fills it out to the whole panel, and a header click on a short
// mask takes the categories it does not mention as closed.
TEST_F(SidePanelTest, RowMapAndOpenMaskAreSafeOnTheirOwn) {
  for (const qsizetype rows : {0, 3}) {
    m().screenlist = QStringList(rows, QStringLiteral("*"));
    MarkPanelRows(m(), 20, 36, QStringLiteral("band"));
    EXPECT_EQ(m().screenlist.size(), 90);
    EXPECT_EQ(rowsOf(QStringLiteral("band")), range(5, 9));
    EXPECT_EQ(m().screenlist.count(QStringLiteral("*")), 85);
  }

  const struct {
    const char* mask;
    const char* header;
    const char* after;
  } cases[] = {
      {"", "Xtras", "00001"},
      {"", "Demos", "10000"},
      {"1", "Xtras", "10001"},
      {"01", "Utilities", "00000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.mask << "\" " << c.header);
    m().PanelOpenMask = QString::fromLatin1(c.mask);
    ChoosePanelRow(m(), QString::fromLatin1(c.header));
    EXPECT_EQ(m().PanelOpenMask, QString::fromLatin1(c.after));
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(m().HeaderSprites[std::size_t(k)].Image, &m().LabelList.item(c.after[k] == '1' ? k + 5 : k))
          << k;
  }
}

TEST_F(SidePanelTest, ClosedCategoriesStandTwentyFivePixelsApart) {
  t->frames(1);  // the first frame draws the panel
  EXPECT_EQ(headerTops(), (std::vector<int>{20, 45, 70, 95, 120}));
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(m().HeaderSprites[std::size_t(k)].X, -2);
    EXPECT_EQ(m().HeaderSprites[std::size_t(k)].Image, &m().LabelList.item(k));
  }
  EXPECT_EQ(rowsOf(QStringLiteral("*")).front(), 0);
  EXPECT_EQ(rowsOf(QStringLiteral("Demos")), range(5, 9));
  EXPECT_EQ(rowsOf(QStringLiteral("Xtras")), range(30, 34));
  for (int r = 0; r <= 4; ++r) EXPECT_EQ(m().screenlist[r], QStringLiteral("*"));

  EXPECT_EQ(m().DXDraw1.front().pixel(10, 25) & 0xFFFFFFu, 0x808000u) << "frame shows the panel";
  RedrawSidePanel(m());
  EXPECT_EQ(m().DXDraw1.front().pixel(10, 25) & 0xFFFFFFu, 0x808000u);  // the Demos header
  EXPECT_EQ(m().DXDraw1.front().pixel(10, 5) & 0xFFFFFFu, 0x203040u);   // the panel's picture
  EXPECT_TRUE(titleRows().empty());
}

TEST_F(SidePanelTest, OpeningDemosListsItsThreeTitles) {
  RedrawSidePanel(m());
  click(24);
  EXPECT_EQ(m().PanelOpenMask, QStringLiteral("10000"));
  EXPECT_EQ(m().HeaderSprites[0].Image, &m().LabelList.item(5));
  // Each entry reserves 14 pixels: Utilities moves from 45 to 87.
  EXPECT_EQ(headerTops(), (std::vector<int>{20, 87, 112, 137, 162}));

  // Titles drawn 11 apart from Y 40, in white, from X 17 on.
  const std::vector<int> rows = titleRows();
  ASSERT_FALSE(rows.empty());
  EXPECT_GE(rows.front(), 40);
  EXPECT_LT(rows.front(), 44);
  EXPECT_LT(rows.back(), 75);
  for (int top : {40, 51, 62})
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](int y) { return y >= top && y < top + 11; }))
        << top;

  // Bands of 13 pixels overlap; the later entry wins the shared rows.
  EXPECT_EQ(rowsOf(QStringLiteral("D00Feature 0")), range(10, 11));
  EXPECT_EQ(rowsOf(QStringLiteral("D01Feature 1")), range(12, 14));
  EXPECT_EQ(rowsOf(QStringLiteral("D02Feature 2")), range(15, 18));
  EXPECT_EQ(rowsOf(QStringLiteral("Utilities")), range(21, 25));

  click(44);
  EXPECT_EQ(m().FeatureKindCode, QStringLiteral("D00Feature 0"));
  EXPECT_EQ(m().SelectedFeature, 0);
  EXPECT_EQ(m().fbox,
            FixtureDisc::featureLines(0, {{QStringLiteral("*Demo Path"), QStringLiteral("d, d.exe")}}));
  EXPECT_TRUE(m().bouncer.enabled());
}

TEST_F(SidePanelTest, ClosingAndEmptyCategories) {
  RedrawSidePanel(m());
  click(24);
  click(24);
  EXPECT_EQ(m().PanelOpenMask, QStringLiteral("00000"));
  EXPECT_EQ(headerTops(), (std::vector<int>{20, 45, 70, 95, 120}));
  EXPECT_TRUE(titleRows().empty());

  // Utilities has no entries: its open picture shows and nothing below moves.
  click(50);
  EXPECT_EQ(m().PanelOpenMask, QStringLiteral("01000"));
  EXPECT_EQ(m().HeaderSprites[1].Image, &m().LabelList.item(6));
  EXPECT_EQ(headerTops(), (std::vector<int>{20, 45, 70, 95, 120}));

  // Strategies (one entry) below Previews (one entry): each open list pushes what follows.
  click(74);
  click(113);  // Strategies, moved down by the one preview
  EXPECT_EQ(m().PanelOpenMask, QStringLiteral("01110"));
  EXPECT_EQ(headerTops(), (std::vector<int>{20, 45, 70, 109, 148}));
  EXPECT_EQ(rowsOf(QStringLiteral("S03Feature 3")), range(32, 35));
}

TEST_F(SidePanelTest, BandsReachingThePanelsEndCannotBeClicked) {
  QStringList many;
  for (int i = 0; i < 30; ++i) many << QStringLiteral("D00Title %1").arg(i);
  m().l[0] = many;
  m().PanelOpenMask = QStringLiteral("10000");
  RedrawSidePanel(m());
  // Entry 27 spans Y 337 to 350; entry 28 would reach 361.
  EXPECT_EQ(rowsOf(QStringLiteral("D00Title 27")), range(84, 87));
  EXPECT_TRUE(rowsOf(QStringLiteral("D00Title 28")).empty());
  EXPECT_TRUE(rowsOf(QStringLiteral("D00Title 29")).empty());
  EXPECT_TRUE(rowsOf(QStringLiteral("Utilities")).empty());
  EXPECT_EQ(m().HeaderSprites[1].Y, 45 + 14 * 30);
  EXPECT_EQ(m().screenlist[89], QStringLiteral("*"));
  EXPECT_EQ(m().screenlist.size(), 90);
}

TEST_F(SidePanelTest, HeadersAndEmptyRowsKeepTheKindCode) {
  RedrawSidePanel(m());
  m().FeatureKindCode = QStringLiteral("S03Feature 3");
  click(2);    // nothing there
  click(24);   // Demos
  click(350);  // nothing there
  EXPECT_EQ(m().FeatureKindCode, QStringLiteral("S03Feature 3"));
  EXPECT_FALSE(m().bouncer.enabled());
}

TEST_F(SidePanelTest, AClickPutsTheLauncherAwayFirst) {
  RedrawSidePanel(m());
  t->ports.launcherShown = true;
  click(2);
  EXPECT_EQ(t->ports.calls.filter(QStringLiteral("closeLauncher")).size(), 1);
  EXPECT_FALSE(t->ports.launcherShown);
}

TEST_F(SidePanelTest, AnEntryWithoutItsFileChoosesNothing) {
  m().PanelOpenMask = QStringLiteral("10000");
  RedrawSidePanel(m());
  disc.remove(QStringLiteral("Database/Control/featur2.txt"));
  m().SelectedFeature = 1;
  m().fbox = {QStringLiteral("earlier record")};
  click(66);
  EXPECT_EQ(m().FeatureKindCode, QStringLiteral("D02Feature 2"));
  EXPECT_EQ(m().SelectedFeature, 1);
  EXPECT_EQ(m().fbox, QStringList{QStringLiteral("earlier record")});
  EXPECT_FALSE(m().bouncer.enabled());
  EXPECT_TRUE(t->errors.reports.isEmpty());
}

TEST_F(SidePanelTest, ChoosingWhileAWindowIsOutSendsItAwayFirst) {
  m().PanelOpenMask = QStringLiteral("10000");
  RedrawSidePanel(m());

  // No window on the stage: only the record and the timer.
  m().WindowSprite.X = -10;
  click(55);
  EXPECT_TRUE(t->ports.calls.isEmpty());
  EXPECT_FALSE(m().bouncer2.enabled());
  EXPECT_FALSE(m().WindowClosing);
  EXPECT_EQ(m().SelectedFeature, 1);
  EXPECT_TRUE(m().bouncer.enabled());

  // An open window with a movie playing in it.
  m().bouncer.disable();
  m().WindowSprite.X = 33;
  m().WindowIn = true;
  m().MovieOpen = true;
  m().WindowTextShown = true;
  m().videopanel.visible = true;
  t->ports.movieFile = QStringLiteral("movie.avi");
  click(44);
  EXPECT_EQ(t->ports.calls, (QStringList{QStringLiteral("stopMovie"), QStringLiteral("closeMovieFile")}));
  EXPECT_FALSE(m().videopanel.visible);
  EXPECT_FALSE(m().MovieOpen);
  EXPECT_FALSE(m().WindowTextShown);
  EXPECT_TRUE(m().WindowClosing);
  EXPECT_FALSE(m().WindowIn);
  EXPECT_FALSE(m().bouncer2.enabled());
  EXPECT_EQ(m().SelectedFeature, 0);
  EXPECT_TRUE(m().bouncer.enabled());
}

}  // namespace
}  // namespace vokt
