// SPDX-License-Identifier: GPL-3.0-or-later
// The chosen feature's record: its values and section mask, the window frame, the feature
// picture, the introduction filled in ahead, and the opening of each section.
#include "window/feature_record.h"

#include <gtest/gtest.h>

#include "support/test_program.h"

namespace vokt {
namespace {

using test::FixtureDisc;
using test::TestProgram;

// Each test starts a fresh TestProgram on a minimal two-feature disc, puts feature lines straight
// into the menu's record, then runs ReadFeatureRecord, LoadFeaturePicture, OpenSection or
// tabberTimer. It checks the Menu's fields and the calls recorded on the test ports. kNoneText is
// the marker a value holds when its section is absent; PatchesPath keeps it when no patches are
// given.
const QString kNoneText = QStringLiteral("*NONE");

// The disc must be filled before the TestProgram is built on its root. gtest builds a new fixture
// for each test, so no state carries over between tests.
class FeatureRecordTest : public ::testing::Test {
 protected:
  FeatureRecordTest() {
    disc.makeMinimal(2);
    t = std::make_unique<TestProgram>(disc.root());
    t->start();
  }
  Menu& m() { return t->m; }
  // Replaces the in-memory record directly, without writing a feature file, so ReadFeatureRecord
  // reads exactly these lines.
  void load(const QStringList& lines) { m().fbox = lines; }
  // The tests below find the loaded feature picture, or its fallback, in slot 9 of Imagelist3.
  const ImageItem& picture() { return m().Imagelist3.item(9); }

  FixtureDisc disc;
  std::unique_ptr<TestProgram> t;
};

// mask has one character per section tab, in the order demos, patches, tools, maps, interview,
// strategy, AV movie, link. For example, an AV movie alone gives "00000010".
struct MaskCase {
  const char* name;
  QMap<QString, QString> values;
  const char* mask;
  bool avMovie;
};

// wide is a name-and-file pair, enough to count as a present section.
TEST_F(FeatureRecordTest, MaskAndFrameFollowTheValues) {
  const QString wide = QStringLiteral("\"A demo\",a.exe");
  const MaskCase cases[] = {
      {"nothing", {}, "00000000", false},
      {"only an AV movie", {{QStringLiteral("*AVMoviePath"), QStringLiteral("av.avi")}}, "00000010", true},
      {"demos and a link",
       {{QStringLiteral("*Demo Path"), wide},
        {QStringLiteral("*FeatureURL"), QStringLiteral("http://x.org/")}},
       "10000001",
       false},
      {"every section",
       {{QStringLiteral("*Demo Path"), wide},
        {QStringLiteral("*Patches Path"), wide},
        {QStringLiteral("*Tools Path"), wide},
        {QStringLiteral("*MapsGif"), wide},
        {QStringLiteral("*InterviewMoviePath"), QStringLiteral("i.avi")},
        {QStringLiteral("*StrategyGif"), wide},
        {QStringLiteral("*AVMoviePath"), QStringLiteral("av.avi")},
        {QStringLiteral("*FeatureURL"), QStringLiteral("site.htm")}},
       "11111111",
       true},
      // Only the exact upper-case marker means "none".
      {"lower-case marker", {{QStringLiteral("*Patches Path"), QStringLiteral("*none")}}, "01000000", false},
      // The feature movie has no tab of its own.
      {"feature movie", {{QStringLiteral("*FeatureMovie"), QStringLiteral("f.avi")}}, "00000000", false},
  };
  // All cases share one Menu, so each read must rewrite the mask, the AV flag and the window
  // image, or a case would see the one before it. The window frame is Imagelist3 item 0 with an AV
  // movie and item 11 without one.
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(c.name);
    load(FixtureDisc::featureLines(1, c.values));
    ReadFeatureRecord(m());
    EXPECT_EQ(m().SectionMask, QLatin1String(c.mask));
    EXPECT_EQ(m().HasAVMovie, c.avMovie);
    EXPECT_EQ(m().WindowSprite.Image, &m().Imagelist3.item(c.avMovie ? 0 : 11));
  }
}

// A feature with any of its three movies has the movie player load ahead; one without, not.
TEST_F(FeatureRecordTest, AFeatureWithAMovieHasTheMoviesLoadAhead) {
  // prepared is how many times the movie player was asked to load ahead during one read.
  const struct {
    const char* name;
    QMap<QString, QString> values;
    int prepared;
  } cases[] = {
      {"no movie", {{QStringLiteral("*Demo Path"), QStringLiteral("\"A demo\",a.exe")}}, 0},
      {"a feature movie", {{QStringLiteral("*FeatureMovie"), QStringLiteral("f.avi")}}, 1},
      {"an interview", {{QStringLiteral("*InterviewMoviePath"), QStringLiteral("i.avi")}}, 1},
      {"an AV movie", {{QStringLiteral("*AVMoviePath"), QStringLiteral("av.avi")}}, 1},
      {"the marker only", {{QStringLiteral("*AVMoviePath"), kNoneText}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The counter accumulates across reads, so each case starts it from zero.
    t->ports.moviesPrepared = 0;
    load(FixtureDisc::featureLines(1, c.values));
    ReadFeatureRecord(m());
    EXPECT_EQ(t->ports.moviesPrepared, c.prepared);
  }
}

// Keys missing from the overrides keep featureLines' defaults; patches stays at the marker.
TEST_F(FeatureRecordTest, ValuesAreTheValueLinesOfTheirKeys) {
  load(FixtureDisc::featureLines(1, {{QStringLiteral("*Demo Path"), QStringLiteral("d1, t1")},
                                     {QStringLiteral("*FeatureMovie"), QStringLiteral("movie.avi")},
                                     {QStringLiteral("*FeatureURL"), QStringLiteral("http://x.org/")}}));
  ReadFeatureRecord(m());
  EXPECT_EQ(m().DemoPath, QStringLiteral("d1, t1"));
  EXPECT_EQ(m().FeatureMovie, QStringLiteral("movie.avi"));
  EXPECT_EQ(m().FeatureURL, QStringLiteral("http://x.org/"));
  EXPECT_EQ(m().PatchesPath, kNoneText);
}

// Removing the key line and the value line after it leaves no "*StrategyGif". The read then yields
// the record's first line, which is not the marker, so the strategy bit (sixth place) stays set.
TEST_F(FeatureRecordTest, AMissingKeyReadsTheFirstLineAndKeepsItsTab) {
  QStringList lines = FixtureDisc::featureLines(1);
  const qsizetype at = lines.indexOf(QStringLiteral("*StrategyGif"));
  // Removes two lines: the key and its value.
  lines.remove(at, 2);
  load(lines);
  ReadFeatureRecord(m());
  EXPECT_EQ(m().StrategyGif, QStringLiteral("*FeatureTitle"));
  EXPECT_EQ(m().SectionMask, QStringLiteral("00000100"));
}

// The fallback is a plain 10 by 10 fill. Colours are compared with alpha masked off, and
// transparency is checked on its own. The disc's pic1.bmp is 320 by 240 and cyan at (5, 5).
TEST_F(FeatureRecordTest, FeaturePictureOrTheFallbackAlwaysOpaque) {
  QImage fallback(10, 10, QImage::Format_RGB32);
  fallback.fill(0xFF123456u);
  m().FallbackPicture = fallback;
  // Begins with a bitmap's two signature bytes but holds no picture, so it must fail to decode and
  // fall back quietly.
  disc.writeBytes(QStringLiteral("Database/Images/broken.bmp"), QByteArray("BM not a picture"));
  const struct {
    const char* image;
    QSize size;
    QRgb colour;
  } cases[] = {
      {"pic1.bmp", {320, 240}, 0x00FFFF}, {"PIC1.BMP", {320, 240}, 0x00FFFF},  // the disc ignores letter case
      {"absent.bmp", {10, 10}, 0x123456}, {"*NONE", {10, 10}, 0x123456},
      {"", {10, 10}, 0x123456},  // names the folder, not a file
      {"broken.bmp", {10, 10}, 0x123456},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image);
    load(FixtureDisc::featureLines(1, {{QStringLiteral("*FeatureImage"), QString::fromLatin1(c.image)}}));
    ReadFeatureRecord(m());
    EXPECT_EQ(picture().picture().size(), c.size);
    EXPECT_EQ(picture().picture().pixel(5, 5) & 0xFFFFFFu, c.colour);
    EXPECT_FALSE(picture().transparent());
    EXPECT_EQ(picture().drawable().format(), QImage::Format_RGB32);
  }
  // A broken picture is no reason for a message box.
  EXPECT_TRUE(t->errors.reports.isEmpty());
}

// Equal cache keys show both loads hand out the same image data rather than building a new neutral
// picture each time.
TEST_F(FeatureRecordTest, WithoutAFallbackPictureOneNeutralPictureIsShared) {
  m().FallbackPicture = QImage();
  load(FixtureDisc::featureLines(1, {{QStringLiteral("*FeatureImage"), QStringLiteral("absent.bmp")}}));
  LoadFeaturePicture(m());
  const qint64 first = picture().picture().cacheKey();
  EXPECT_FALSE(picture().picture().isNull());
  LoadFeaturePicture(m());
  EXPECT_EQ(picture().picture().cacheKey(), first);
}

// Three phases: introduction mode fills the text, a "*FeatureTextBegin" of the marker leaves it
// empty, and with the mode off earlier text is kept.
TEST_F(FeatureRecordTest, IntroductionIsFilledInOnlyInIntroductionMode) {
  m().InitTextMode = true;
  load(FixtureDisc::featureLines(1));
  ReadFeatureRecord(m());
  EXPECT_EQ(m().textbox2.lines, QStringList{QStringLiteral("Feature text 1")});

  load(FixtureDisc::featureLines(1, {{QStringLiteral("*FeatureTextBegin"), kNoneText}}));
  ReadFeatureRecord(m());
  EXPECT_TRUE(m().textbox2.lines.isEmpty());

  m().textbox2.lines = {QStringLiteral("earlier")};
  m().InitTextMode = false;
  load(FixtureDisc::featureLines(1));
  ReadFeatureRecord(m());
  EXPECT_EQ(m().textbox2.lines, QStringList{QStringLiteral("earlier")});
}

// The second read has no lines at all. The demos-only mask and path from the first read must
// survive it without any report.
TEST_F(FeatureRecordTest, AnEmptyRecordChangesNothing) {
  load(FixtureDisc::featureLines(1, {{QStringLiteral("*Demo Path"), QStringLiteral("a,b")}}));
  ReadFeatureRecord(m());
  m().fbox.clear();
  ReadFeatureRecord(m());
  EXPECT_EQ(m().SectionMask, QStringLiteral("10000000"));
  EXPECT_EQ(m().DemoPath, QStringLiteral("a,b"));
  EXPECT_TRUE(t->errors.reports.isEmpty());
}

// k is the tab index handed to OpenSection, and origin tells a press from a timer's opening.
struct LauncherCase {
  int k;
  SectionOrigin origin;
  const char* key;
  const char* caption;
  const char* prompt;
  const char* text;
};

// The value alternates names and files: "First one", first.exe, Second, "dir\sec ond.exe". commafy
// keeps all four. ListBox1 gets the names with quotes stripped, and ListBox2 gets the files. The
// strategy caption differs by origin, as listed.
TEST_F(FeatureRecordTest, LauncherSectionsFillTheLauncherAndArmItsTimer) {
  const LauncherCase cases[] = {
      {0, SectionOrigin::ByClick, "*Demo Path", "Demo Launcher", " Select a Demo to launch  ", "Demo text 1"},
      {1, SectionOrigin::ByClick, "*Patches Path", "Patch Launcher", " Select a Patch file ",
       "Patches text 1"},
      {2, SectionOrigin::Automatic, "*Tools Path", "Utility Launcher", " Select an Utility file ",
       "Tools text 1"},
      {3, SectionOrigin::ByClick, "*MapsGif", "Map Launcher", " Select a Map file ", "Maps text 1"},
      {5, SectionOrigin::ByClick, "*StrategyGif", "Strategy Launcher.", " Select a Strategy file ",
       "Strategy text 1"},
      {5, SectionOrigin::Automatic, "*StrategyGif", "Stragegy Launcher", " Select a Strategy file ",
       "Strategy text 1"},
  };
  for (const LauncherCase& c : cases) {
    SCOPED_TRACE(c.caption);
    load(FixtureDisc::featureLines(
        1, {{QString::fromLatin1(c.key),
             QStringLiteral("\"First one\", first.exe, Second,\"dir\\sec ond.exe\"")}}));
    ReadFeatureRecord(m());
    // Clears the timer, the recorded calls and the hover so that only OpenSection's effects are
    // seen.
    m().mapztimer.disable();
    t->ports.calls.clear();
    m().HoverTarget = -1;
    // A movie playing in the window is closed first.
    m().MovieOpen = true;
    OpenSection(m(), c.k, c.origin);
    // Only an automatic opening marks the tab as hovered.
    EXPECT_EQ(m().HoverTarget, c.origin == SectionOrigin::Automatic ? c.k : -1);
    EXPECT_EQ(t->ports.calls, (QStringList{QStringLiteral("stopMovie"), QStringLiteral("closeMovieFile")}));
    EXPECT_FALSE(m().MovieOpen);
    EXPECT_EQ(m().textbox2.lines, QStringList{QString::fromLatin1(c.text)});
    EXPECT_EQ(m().commafy.size(), 4);
    EXPECT_EQ(m().maps.caption, QLatin1String(c.caption));
    EXPECT_EQ(m().maps.prompt, QLatin1String(c.prompt));
    EXPECT_EQ(m().maps.ListBox1, (QStringList{QStringLiteral("First one"), QStringLiteral("Second")}));
    EXPECT_EQ(m().maps.ListBox2,
              (QStringList{QStringLiteral("first.exe"), QStringLiteral("dir\\sec ond.exe")}));
    EXPECT_TRUE(m().mapztimer.enabled());
  }
}

// "a, a.gif, b" pairs a with a.gif. The unpaired b still becomes a name, with no file, and the
// surrounding spaces are trimmed.
TEST_F(FeatureRecordTest, LaunchListsOfOddLengthOrNone) {
  load(FixtureDisc::featureLines(1, {{QStringLiteral("*MapsGif"), QStringLiteral("a, a.gif, b")}}));
  ReadFeatureRecord(m());
  OpenSection(m(), 3, SectionOrigin::ByClick);
  EXPECT_EQ(m().maps.ListBox1, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
  EXPECT_EQ(m().maps.ListBox2, QStringList{QStringLiteral("a.gif")});

  // A tab pressed at its stored place although the feature has no such list.
  OpenSection(m(), 0, SectionOrigin::ByClick);
  // With no demos the list is just the marker, which shows as one name with no file.
  EXPECT_EQ(m().commafy, QStringList{kNoneText});
  EXPECT_EQ(m().maps.ListBox1, QStringList{kNoneText});
  EXPECT_TRUE(m().maps.ListBox2.isEmpty());
}

TEST_F(FeatureRecordTest, MovieSectionsAndTheLink) {
  load(
      FixtureDisc::featureLines(1, {{QStringLiteral("*InterviewMoviePath"), QStringLiteral("talk.avi")},
                                    {QStringLiteral("*AVMoviePath"), QStringLiteral("show.avi")},
                                    {QStringLiteral("*FeatureURL"), QStringLiteral("http://example.org/")}}));
  // The movies must exist under Database/Video, since the opened path is built from the disc root.
  disc.write(QStringLiteral("Database/Video/talk.avi"), QStringLiteral("movie"));
  disc.write(QStringLiteral("Database/Video/show.avi"), QStringLiteral("movie"));
  ReadFeatureRecord(m());
  m().mapztimer.disable();
  t->ports.calls.clear();

  OpenSection(m(), 4, SectionOrigin::ByClick);
  EXPECT_EQ(m().textbox2.lines, QStringList{QStringLiteral("Interviews text 1")});
  OpenSection(m(), 6, SectionOrigin::ByClick);
  EXPECT_EQ(m().textbox2.lines, QStringList{QStringLiteral("AV text 1")});
  m().textbox2.lines = {QStringLiteral("unchanged")};
  // Tab 7, the invalid -1 and 8 must leave the text alone and arm no launcher. Only the one
  // shellOpen of the link appears among the calls.
  OpenSection(m(), 7, SectionOrigin::ByClick);
  OpenSection(m(), -1, SectionOrigin::ByClick);
  OpenSection(m(), 8, SectionOrigin::ByClick);
  const QString video = disc.root() + QStringLiteral("/Database/Video/");
  // The AV movie replaces the interview, which is stopped first.
  EXPECT_EQ(t->ports.calls,
            (QStringList{QStringLiteral("stopMusic"), QStringLiteral("closeMovieFile"),
                         QStringLiteral("openMovieFile ") + video + QStringLiteral("talk.avi"),
                         QStringLiteral("playMovie"), QStringLiteral("stopMovie"),
                         QStringLiteral("stopMusic"), QStringLiteral("closeMovieFile"),
                         QStringLiteral("openMovieFile ") + video + QStringLiteral("show.avi"),
                         QStringLiteral("playMovie"), QStringLiteral("shellOpen http://example.org/")}));
  EXPECT_EQ(m().textbox2.lines, QStringList{QStringLiteral("unchanged")});
  // Movie and link sections never arm the launcher timer.
  EXPECT_FALSE(m().mapztimer.enabled());
}

// PendingSectionTab names the section the tabber timer opens. Resetting it to -1 and disabling the
// timer make the opening happen once.
TEST_F(FeatureRecordTest, TabberOpensThePendingSectionOnce) {
  load(FixtureDisc::featureLines(1, {{QStringLiteral("*StrategyGif"), QStringLiteral("guide, guide.htm")}}));
  ReadFeatureRecord(m());
  m().PendingSectionTab = 5;
  m().tabber.enable();
  // 400 ms lets the tabber fire. It opens as an automatic origin, hence the caption spelt as the
  // automatic strategy case has it.
  t->ms(400);
  EXPECT_FALSE(m().tabber.enabled());
  EXPECT_EQ(m().PendingSectionTab, -1);
  EXPECT_EQ(m().maps.caption, QStringLiteral("Stragegy Launcher"));

  // Nothing pending: only the hover code changes.
  m().maps.caption.clear();
  m().HoverTarget = 3;
  // Called directly with nothing pending, to show the hover is still cleared.
  tabberTimer(m());
  EXPECT_EQ(m().HoverTarget, -1);
  EXPECT_TRUE(m().maps.caption.isEmpty());
}

TEST_F(FeatureRecordTest, NoRecordNoSection) {
  m().fbox.clear();
  t->ports.calls.clear();
  // Every tab from -1 to 7 is pressed with no record loaded; none may call a port, arm the timer,
  // fill the launcher or report an error.
  for (int k = -1; k <= 7; ++k) OpenSection(m(), k, SectionOrigin::ByClick);
  EXPECT_TRUE(t->ports.calls.isEmpty());
  EXPECT_FALSE(m().mapztimer.enabled());
  EXPECT_TRUE(m().maps.caption.isEmpty());
  EXPECT_TRUE(t->errors.reports.isEmpty());
}

}  // namespace
}  // namespace vokt
