// SPDX-License-Identifier: GPL-3.0-or-later
// Movies in the feature window, on the real program with a stepped clock and the recording
// player: the control bar's buttons pressed where they are drawn, the movie sections, a click
// on the movie, the music's pause and return, a file that cannot be played, and the program
// going to the background.
#include "window/movie_playback.h"

#include <gtest/gtest.h>

#include "stage/frame_loop.h"
#include "stage/side_panel.h"
#include "support/test_program.h"
#include "window/feature_record.h"
#include "window/feature_selection.h"

// Calls and paths read as text in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace vokt {
namespace {

using test::FixtureDisc;
using test::TestProgram;

const QString kMusicOn = QStringLiteral("startMusic");

// Three features; feature 1 has a feature movie, an interview, an AV movie and demos. Its
// window rests at X 33, so the play button stands at 252 and the pause button at 251.
class MovieTest : public ::testing::Test {
 protected:
  MovieTest() {
    disc.makeMinimal(3);
    for (const char* name : {"feat.avi", "talk.avi", "show.avi"})
      disc.write(QStringLiteral("Database/Video/") + QLatin1String(name), QStringLiteral("a movie"));
    writeFeature(QStringLiteral("feat.avi"));
    t = std::make_unique<TestProgram>(disc.root());
    t->start();
    t->ms(1000);  // the music has started
  }
  void writeFeature(const QString& featureMovie) {
    disc.writeLines(
        QStringLiteral("Database/Control/featur1.txt"),
        FixtureDisc::featureLines(1, {{QStringLiteral("*FeatureMovie"), featureMovie},
                                      {QStringLiteral("*InterviewMoviePath"), QStringLiteral("talk.avi")},
                                      {QStringLiteral("*AVMoviePath"), QStringLiteral("show.avi")},
                                      {QStringLiteral("*Demo Path"), QStringLiteral("Demo,demo.exe")}}));
  }
  Menu& m() { return t->m; }
  QString video(const char* name) const {
    return disc.root() + QStringLiteral("/Database/Video/") + QLatin1String(name);
  }
  QStringList opened(const char* name) const {
    return {QStringLiteral("stopMusic"), QStringLiteral("closeMovieFile"),
            QStringLiteral("openMovieFile ") + video(name), QStringLiteral("playMovie")};
  }

  // Presses the stage as the user does, through the program's error report.
  void pressStage() {
    m().guarded([this] { DXDrawMouseDown(m()); });
    m().guarded([this] { DXDrawClick(m()); });
  }
  // Moves the pointer into the middle of a sprite, lets a frame find it and presses there.
  void pressOn(const SpriteRec& sprite, int code) {
    DXDrawMouseMove(m(), sprite.X + sprite.width() / 2, sprite.Y + sprite.height() / 2);
    t->frames(1);
    ASSERT_EQ(m().HoverTarget, code);
    pressStage();
    DXDrawMouseMove(m(), 259, 5);
  }
  // The play/pause place, whichever picture it shows.
  void pressPlayPlace() {
    const bool pauseShows = m().PauseSprite.X >= 0;
    pressOn(pauseShows ? m().PauseSprite : m().PlaySprite, pauseShows ? kHoverPause : kHoverPlay);
  }
  void pressTab(int k) { pressOn(m().TabSprites[std::size_t(k)], k); }

  // Chooses feature 1 from the side panel's Previews (which opens no section by itself) and
  // waits until its window stands open.
  void openWindow() {
    ChoosePanelRow(m(), QStringLiteral("P01Feature 1"));
    for (int n = 0; n < 300 && m().WindowSprite.X < 30; ++n) t->frames(1);
    ASSERT_EQ(m().WindowSprite.X, 33);
    t->frames(12);  // the tabs come to their places
    t->ports.calls.clear();
  }
  void expectPlaying() {
    EXPECT_TRUE(m().MovieOpen);
    EXPECT_TRUE(m().videopanel.visible);
    EXPECT_EQ(m().videopanel.left, 162);
    EXPECT_EQ(m().PauseSprite.X, 33 + 218) << "the pause picture shows";
    EXPECT_EQ(m().PlaySprite.X, -100);
  }
  void expectPlayPicture() {
    EXPECT_EQ(m().PlaySprite.X, 33 + 219);
    EXPECT_EQ(m().PauseSprite.X, -100);
  }

  FixtureDisc disc;
  std::unique_ptr<TestProgram> t;
};

TEST_F(MovieTest, ThePlayButtonOpensTheFeatureMovie) {
  struct Case {
    const char* featureMovie;
    bool plays;
  };
  const Case cases[] = {{"feat.avi", true}, {"FEAT.AVI", true}, {"*NONE", false}, {"gone.avi", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.featureMovie);
    writeFeature(QLatin1String(c.featureMovie));
    t = std::make_unique<TestProgram>(disc.root());
    t->start();
    t->ms(1000);
    openWindow();
    expectPlayPicture();
    pressOn(m().PlaySprite, kHoverPlay);
    EXPECT_TRUE(t->errors.reports.isEmpty());
    if (!c.plays) {
      // Nothing to play: nothing happens, and no message.
      EXPECT_TRUE(t->ports.calls.isEmpty());
      EXPECT_FALSE(m().MovieOpen);
      EXPECT_FALSE(m().videopanel.visible);
      expectPlayPicture();
      continue;
    }
    EXPECT_EQ(t->ports.calls, opened("feat.avi"));
    expectPlaying();
    EXPECT_TRUE(m().soundey.enabled());
  }
}

TEST_F(MovieTest, PauseThenPlayContinuesAndSwapsThePictures) {
  openWindow();
  pressOn(m().PlaySprite, kHoverPlay);
  t->ports.calls.clear();

  pressPlayPlace();  // pause
  EXPECT_EQ(t->ports.calls, QStringList{QStringLiteral("pauseMovie")});
  EXPECT_TRUE(m().MovieOpen);
  EXPECT_TRUE(m().videopanel.visible);
  expectPlayPicture();
  EXPECT_EQ(m().RewSprite.X, 33 + 176);

  pressPlayPlace();  // play: the paused movie goes on, nothing is opened again
  EXPECT_EQ(t->ports.calls, (QStringList{QStringLiteral("pauseMovie"), QStringLiteral("playMovie")}));
  expectPlaying();
}

TEST_F(MovieTest, RewindClosesTheMovieAndLeavesThePausePicture) {
  openWindow();
  pressTab(6);  // the AV movie plays under its text
  t->ports.calls.clear();

  pressOn(m().RewSprite, kHoverRewind);
  EXPECT_EQ(t->ports.calls, (QStringList{QStringLiteral("stopMovie"), QStringLiteral("stopMovie"),
                                         QStringLiteral("closeMovieFile")}));
  EXPECT_FALSE(m().MovieOpen);
  EXPECT_FALSE(m().videopanel.visible);
  EXPECT_EQ(m().videopanel.left, -700);
  EXPECT_EQ(m().textbox2.lines, QStringList{QStringLiteral("Feature text 1")});
  // The place shows the pause picture: the next press swaps it back without the player,
  // and the press after that opens the feature movie anew.
  EXPECT_EQ(m().PauseSprite.X, 33 + 218);
  EXPECT_EQ(m().PlaySprite.X, -100);
  t->ports.calls.clear();
  pressPlayPlace();
  EXPECT_TRUE(t->ports.calls.isEmpty());
  expectPlayPicture();
  pressPlayPlace();
  EXPECT_EQ(t->ports.calls, opened("feat.avi"));
  expectPlaying();

  // Without a movie open, rewind and fast-forward do nothing at all.
  pressOn(m().RewSprite, kHoverRewind);
  t->ports.calls.clear();
  const int pause = m().PauseSprite.X, play = m().PlaySprite.X;
  pressOn(m().RewSprite, kHoverRewind);
  pressOn(m().FfwSprite, kHoverFastForward);
  EXPECT_TRUE(t->ports.calls.isEmpty());
  EXPECT_EQ(m().PauseSprite.X, pause);
  EXPECT_EQ(m().PlaySprite.X, play);
}

TEST_F(MovieTest, FastForwardStepsAndPlaysOn) {
  openWindow();
  pressOn(m().PlaySprite, kHoverPlay);
  pressPlayPlace();  // paused: fast-forward plays on from the new place
  t->ports.calls.clear();
  pressOn(m().FfwSprite, kHoverFastForward);
  EXPECT_EQ(t->ports.calls, (QStringList{QStringLiteral("stepMovie"), QStringLiteral("playMovie")}));
  expectPlaying();
  EXPECT_EQ(m().RewSprite.X, 33 + 176);
}

// The movie sections open their movies over whatever plays; a launcher section closes it.
TEST_F(MovieTest, SectionsReplaceAndCloseMovies) {
  openWindow();
  pressOn(m().PlaySprite, kHoverPlay);
  t->ports.calls.clear();

  pressTab(6);
  QStringList replaced{QStringLiteral("stopMovie")};
  replaced += opened("show.avi");
  EXPECT_EQ(t->ports.calls, replaced);
  expectPlaying();
  EXPECT_EQ(m().textbox2.lines, QStringList{QStringLiteral("AV text 1")});
  t->ports.calls.clear();

  pressTab(4);
  replaced = QStringList{QStringLiteral("stopMovie")} + opened("talk.avi");
  EXPECT_EQ(t->ports.calls, replaced);
  t->ports.calls.clear();

  // The play button continues the open movie, whichever it is.
  pressPlayPlace();
  pressPlayPlace();
  EXPECT_EQ(t->ports.calls, (QStringList{QStringLiteral("pauseMovie"), QStringLiteral("playMovie")}));
  t->ports.calls.clear();

  pressTab(0);
  EXPECT_EQ(t->ports.calls.mid(0, 2),
            (QStringList{QStringLiteral("stopMovie"), QStringLiteral("closeMovieFile")}));
  EXPECT_FALSE(m().MovieOpen);
  EXPECT_FALSE(m().videopanel.visible);
  EXPECT_EQ(m().videopanel.left, -700);
  expectPlayPicture();
}

// OpenMovie called directly while a movie plays, for every kind of name.
TEST_F(MovieTest, OpenMovieWithNothingToOpenLeavesTheOldMovieStopped) {
  struct Case {
    const char* name;
    bool opens;
  };
  const Case cases[] = {{"*NONE", false}, {"gone.avi", false}, {"", false}, {"show.avi", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openWindow();
    pressOn(m().PlaySprite, kHoverPlay);
    t->ports.calls.clear();
    m().guarded([&] { OpenMovie(m(), QLatin1String(c.name)); });
    EXPECT_TRUE(t->errors.reports.isEmpty());
    if (c.opens) {
      EXPECT_EQ(t->ports.calls, QStringList{QStringLiteral("stopMovie")} + opened("show.avi"));
      EXPECT_TRUE(m().MovieOpen);
    } else {
      // Stopped in the panel, not closed, not hidden; the music stays where it is.
      EXPECT_EQ(t->ports.calls, QStringList{QStringLiteral("stopMovie")});
      EXPECT_FALSE(m().MovieOpen);
      EXPECT_TRUE(m().videopanel.visible);
    }
    // Whatever happened, the window closes cleanly.
    m().guarded([&] { videopanelClick(m()); });
    t->frames(120);
    EXPECT_TRUE(t->errors.reports.isEmpty());
  }
}

TEST_F(MovieTest, AClickOnTheMovieClosesItAndTheWindowAndTheMusicReturns) {
  openWindow();
  pressOn(m().PlaySprite, kHoverPlay);
  // While the movie is open the music stays off, even long after its end.
  t->ms(5000);
  EXPECT_FALSE(t->ports.calls.contains(kMusicOn));
  t->ports.calls.clear();

  m().guarded([this] { videopanelClick(m()); });
  EXPECT_EQ(t->ports.calls, (QStringList{QStringLiteral("stopMovie"), QStringLiteral("closeMovieFile")}));
  EXPECT_FALSE(m().MovieOpen);
  EXPECT_FALSE(m().videopanel.visible);
  EXPECT_TRUE(m().WindowClosing);
  EXPECT_FALSE(m().ScrollerAway);
  EXPECT_FALSE(m().textbox2.visible);
  EXPECT_TRUE(m().textbox2.lines.isEmpty());

  // Within a second the music comes back, once; the window slides out and parks the panel.
  t->ms(1000);
  EXPECT_EQ(t->ports.calls.count(kMusicOn), 1);
  EXPECT_FALSE(m().soundey.enabled());
  t->frames(120);
  EXPECT_EQ(m().videopanel.left, -700);
  EXPECT_LT(m().WindowSprite.X, -m().WindowSprite.width());
}

TEST_F(MovieTest, AFileThatCannotBePlayedIsReportedAndNothingIsLeftHanging) {
  openWindow();
  t->ports.movieOpenError = QStringLiteral("no decoder for video format IV50");
  pressOn(m().PlaySprite, kHoverPlay);
  EXPECT_EQ(
      t->errors.reports,
      QStringList{QStringLiteral("Cannot play Database\\Video\\feat.avi: no decoder for video format IV50")});
  EXPECT_EQ(t->ports.calls, (QStringList{QStringLiteral("stopMusic"), QStringLiteral("closeMovieFile"),
                                         QStringLiteral("openMovieFile ") + video("feat.avi")}));
  // The rest is skipped: no panel, the pictures and the music's poll as they were.
  EXPECT_FALSE(m().MovieOpen);
  EXPECT_FALSE(m().videopanel.visible);
  expectPlayPicture();
  EXPECT_FALSE(m().soundey.enabled());
  t->ms(3000);
  EXPECT_FALSE(t->ports.calls.contains(kMusicOn)) << "the music stays stopped";

  // The buttons and a close of the window find nothing to stop.
  t->ports.calls.clear();
  pressPlayPlace();
  EXPECT_EQ(t->ports.calls.size(), 3) << "the play button tries the movie again";
  pressOn(m().FeatureImageSprite, 104);
  EXPECT_EQ(t->ports.calls.size(), 3);
  EXPECT_TRUE(m().WindowClosing);
  t->frames(120);

  // Another movie opens as usual.
  t->ports.movieOpenError.clear();
  t->errors.reports.clear();
  openWindow();
  pressTab(6);
  EXPECT_EQ(t->ports.calls, opened("show.avi"));
  expectPlaying();
  EXPECT_TRUE(t->errors.reports.isEmpty());
}

TEST_F(MovieTest, GoingToTheBackgroundStopsTheMovieAndMarksItClosed) {
  openWindow();
  pressOn(m().PlaySprite, kHoverPlay);
  t->ports.calls.clear();

  t->program->DXTimerDeactivate();
  EXPECT_EQ(t->ports.calls, QStringList{QStringLiteral("stopMovie")});
  EXPECT_FALSE(m().MovieOpen);
  EXPECT_TRUE(m().videopanel.visible) << "the stopped movie stays in the panel";
  t->program->DXTimerActivate();
  t->ms(1000);
  EXPECT_TRUE(t->ports.calls.contains(kMusicOn));

  // The play place shows the pause picture, which swaps to play; play opens the movie anew.
  t->ports.calls.clear();
  pressPlayPlace();
  EXPECT_TRUE(t->ports.calls.isEmpty());
  pressPlayPlace();
  EXPECT_EQ(t->ports.calls, opened("feat.avi"));
  expectPlaying();
}

}  // namespace
}  // namespace vokt
