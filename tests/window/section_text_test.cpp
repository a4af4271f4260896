// SPDX-License-Identifier: GPL-3.0-or-later
// The text panel under the window: which block a request shows, when the panel steps aside,
// and when it needs a scroll bar.
#include "window/section_text.h"

#include <gtest/gtest.h>

#include "support/test_program.h"

namespace vokt {
namespace {

using test::FixtureDisc;
using test::TestProgram;

const QString kNoneText = QStringLiteral("*NONE");

class SectionTextTest : public ::testing::Test {
 protected:
  SectionTextTest() {
    disc.makeMinimal(2);
    t = std::make_unique<TestProgram>(disc.root());
    t->start();
  }
  Menu& m() { return t->m; }
  TextPanel& panel() { return t->m.textbox2; }
  QImage picture() { return m().Imagelist3.item(9).picture(); }
  void showPanel(const QStringList& lines) {
    panel().lines = lines;
    panel().visible = true;
    panel().top = 359;
  }

  FixtureDisc disc;
  std::unique_ptr<TestProgram> t;
};

TEST_F(SectionTextTest, EachRequestShowsItsOwnBlock) {
  m().fbox = FixtureDisc::featureLines(1);
  const struct {
    const char* request;
    const char* text;
  } cases[] = {{"demos", "Demo text 1"}, {"patches", "Patches text 1"},       {"tools", "Tools text 1"},
               {"maps", "Maps text 1"},  {"interviews", "Interviews text 1"}, {"strategy", "Strategy text 1"},
               {"av", "AV text 1"},      {"init", "Feature text 1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    ShowSectionText(m(), QString::fromLatin1(c.request));
    EXPECT_EQ(panel().lines, QStringList{QString::fromLatin1(c.text)});
    EXPECT_EQ(m().textbox, panel().lines);
  }
  // Filling the panel does not put it on screen; `texter` does that.
  EXPECT_FALSE(panel().visible);
}

TEST_F(SectionTextTest, RequestNamesAreExact) {
  m().fbox = FixtureDisc::featureLines(1);
  m().Imagelist3.item(9).setPicture(QImage());
  panel().lines = {QStringLiteral("before")};
  for (const char* request : {"Demos", "DEMOS", "Init", "fImage", "demos ", "", "feature"})
    ShowSectionText(m(), QString::fromLatin1(request));
  EXPECT_EQ(panel().lines, QStringList{QStringLiteral("before")});
  EXPECT_TRUE(picture().isNull());
  EXPECT_FALSE(m().WindowTextShown);
}

TEST_F(SectionTextTest, BlocksWithAbsentKeys) {
  const QStringList noBegin = {QStringLiteral("first line"), QStringLiteral("second line"),
                               QStringLiteral("*DemoTextEnd"), QStringLiteral("after")};
  const QStringList noEnd = {QStringLiteral("*DemoTextBegin"), QStringLiteral("text"),
                             QStringLiteral("more")};
  // The begin key is missing: its value is the first line, and the block starts there.
  m().fbox = noBegin;
  ShowSectionText(m(), QStringLiteral("demos"));
  EXPECT_EQ(panel().lines, (QStringList{QStringLiteral("first line"), QStringLiteral("second line")}));

  // The end key is missing: an empty panel, still shown when its turn comes.
  showPanel({QStringLiteral("old")});
  m().fbox = noEnd;
  ShowSectionText(m(), QStringLiteral("demos"));
  EXPECT_TRUE(panel().lines.isEmpty());
  EXPECT_TRUE(panel().visible);
}

TEST_F(SectionTextTest, NoneMarkers) {
  // A section whose text is "*NONE": the panel steps aside and keeps its lines.
  m().fbox = FixtureDisc::featureLines(1, {{QStringLiteral("*MapsTextBegin"), kNoneText}});
  showPanel({QStringLiteral("the introduction")});
  ShowSectionText(m(), QStringLiteral("maps"));
  EXPECT_FALSE(panel().visible);
  EXPECT_EQ(panel().top, -200);
  EXPECT_EQ(panel().lines, QStringList{QStringLiteral("the introduction")});
  // The same while the panel is away leaves it away, with the same lines.
  ShowSectionText(m(), QStringLiteral("maps"));
  EXPECT_EQ(panel().lines, QStringList{QStringLiteral("the introduction")});

  // For the introduction the marker is only seen as the block's first line: an empty panel.
  m().fbox = FixtureDisc::featureLines(1, {{QStringLiteral("*FeatureTextBegin"), kNoneText}});
  m().fbox.insert(m().fbox.indexOf(QStringLiteral("*FeatureTextEnd")),
                  QStringLiteral("hidden by the marker"));
  showPanel({QStringLiteral("old")});
  ShowSectionText(m(), QStringLiteral("init"));
  EXPECT_TRUE(panel().lines.isEmpty());
  EXPECT_TRUE(m().textbox.isEmpty());
  EXPECT_TRUE(panel().visible);

  // A marker in other letters is text like any other.
  m().fbox = FixtureDisc::featureLines(1, {{QStringLiteral("*AVTextBegin"), QStringLiteral("*None")}});
  ShowSectionText(m(), QStringLiteral("av"));
  EXPECT_EQ(panel().lines, QStringList{QStringLiteral("*None")});
}

TEST_F(SectionTextTest, IntroductionWithAndWithoutAPicture) {
  m().fbox = FixtureDisc::featureLines(1);
  ShowSectionText(m(), QStringLiteral("init"));
  EXPECT_TRUE(m().WindowTextShown);
  EXPECT_EQ(picture().size(), QSize(320, 240));
  EXPECT_EQ(panel().lines, QStringList{QStringLiteral("Feature text 1")});

  // No picture: the request counts as done and changes neither the picture nor the text.
  m().WindowTextShown = false;
  m().Imagelist3.item(9).setPicture(QImage());
  m().fbox = FixtureDisc::featureLines(2, {{QStringLiteral("*FeatureImage"), kNoneText}});
  showPanel({QStringLiteral("kept")});
  ShowSectionText(m(), QStringLiteral("init"));
  EXPECT_TRUE(m().WindowTextShown);
  EXPECT_TRUE(picture().isNull());
  EXPECT_EQ(panel().lines, QStringList{QStringLiteral("kept")});
  EXPECT_FALSE(panel().visible);
}

TEST_F(SectionTextTest, PictureRequestLoadsOnlyThePicture) {
  QImage fallback(12, 12, QImage::Format_RGB32);
  fallback.fill(0xFF00AA00u);
  m().FallbackPicture = fallback;
  m().fbox = FixtureDisc::featureLines(1, {{QStringLiteral("*FeatureImage"), QStringLiteral("missing.bmp")}});
  panel().lines = {QStringLiteral("kept")};
  ShowSectionText(m(), QStringLiteral("fimage"));
  EXPECT_EQ(picture().size(), QSize(12, 12));
  EXPECT_FALSE(m().Imagelist3.item(9).transparent());
  EXPECT_EQ(panel().lines, QStringList{QStringLiteral("kept")});
  EXPECT_FALSE(m().WindowTextShown);
}

// Lines longer than 40 characters take two lines of the panel.
int wrapAtForty(const QStringList& lines) {
  int n = 0;
  for (const QString& line : lines) n += line.size() > 40 ? 2 : 1;
  return n;
}

TEST_F(SectionTextTest, ScrollBarFromFiveShownLines) {
  t->ports.lineCounter = wrapAtForty;
  const QString shortLine = QStringLiteral("short");
  const QString longLine(60, QLatin1Char('w'));
  const struct {
    const char* name;
    QStringList lines;
    bool scrollBar;
  } cases[] = {
      {"four short lines", {shortLine, shortLine, shortLine, shortLine}, false},
      {"four lines, one wrapped", {shortLine, longLine, shortLine, shortLine}, true},
      {"five short lines", {shortLine, shortLine, shortLine, shortLine, shortLine}, true},
      {"empty", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    panel().lines = c.lines;
    HideTextPanel(m());
    m().texter.enable();
    t->ms(1);
    EXPECT_FALSE(m().texter.enabled());
    EXPECT_TRUE(panel().visible);
    EXPECT_EQ(panel().top, 359);
    EXPECT_EQ(panel().scrollBar, c.scrollBar);
  }
}

TEST_F(SectionTextTest, WithoutARecordNothingHappens) {
  m().fbox.clear();
  showPanel({QStringLiteral("kept")});
  for (const char* request : {"fimage", "init", "demos", "av"})
    ShowSectionText(m(), QString::fromLatin1(request));
  EXPECT_EQ(panel().lines, QStringList{QStringLiteral("kept")});
  EXPECT_TRUE(panel().visible);
  EXPECT_FALSE(m().WindowTextShown);
  EXPECT_TRUE(t->errors.reports.isEmpty());
}

}  // namespace
}  // namespace vokt
