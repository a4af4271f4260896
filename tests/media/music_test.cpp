// SPDX-License-Identifier: GPL-3.0-or-later
// The menu's music steps on the stepped clock, with the recording player standing in for the
// sound system: when the music starts, from which byte position, and when it keeps still.

#include "media/music.h"

#include <gtest/gtest.h>

#include "support/test_program.h"

namespace vokt::test {
namespace {

using Started = QList<std::pair<QString, std::int64_t>>;

const QString kTrack1 = QStringLiteral("track1.wav");
const QString kTrack2 = QStringLiteral("track2.wav");

// A small disc with both tracks (the recording player never reads them) and the music
// switched on or off by its settings file.
struct MusicDisc {
  explicit MusicDisc(const QString& cdmusic = QStringLiteral("yes")) {
    disc.makeMinimal(1);
    disc.writeLines(QStringLiteral("Engine/Control/Default.txt"),
                    {QStringLiteral("*CDMUSIC"), cdmusic, QStringLiteral("*USEGRID"), QStringLiteral("yes"),
                     QStringLiteral("*INTBROWSER"), QStringLiteral("no")});
    disc.writeBytes(QStringLiteral("Engine/Audio/Music/track1.wav"), "RIFF");
    disc.writeBytes(QStringLiteral("Engine/Audio/Music/track2.wav"), "RIFF");
  }
  FixtureDisc disc;
};

// What a movie opening does to the music: it stops, and the poll for its return begins.
void openMovie(Menu& m) {
  StopMusic(m);
  m.MovieOpen = true;
  m.soundey.enable();
}

TEST(Music, StartsASecondAfterActivationOnlyWhenSwitchedOn) {
  struct Case {
    const char* cdmusic;
    Started expected;
  };
  const Case cases[] = {{"yes", {{kTrack1, 0}, {kTrack1, 0}}}, {"no", {}}, {"Yes", {}}, {"", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cdmusic);
    MusicDisc d(QString::fromLatin1(c.cdmusic));
    TestProgram t(d.disc.root());
    t.start();
    t.ms(999);
    EXPECT_TRUE(t.ports.musicPlayer.started.isEmpty());
    EXPECT_FALSE(t.m.MusicStarted);
    t.ms(1);
    EXPECT_TRUE(t.m.MusicStarted);
    EXPECT_EQ(t.ports.musicPlayer.started, c.expected.mid(0, 1));
    EXPECT_FALSE(t.m.musicstarter.enabled());
    // Going to the background and back, and opening a movie, with or without music.
    t.program->DXTimerDeactivate();
    t.program->DXTimerActivate();
    t.ms(1000);
    openMovie(t.m);
    t.ms(5000);
    EXPECT_EQ(t.ports.musicPlayer.started, c.expected);
    EXPECT_EQ(t.m.MusicPosition, 0);
    EXPECT_TRUE(t.errors.reports.isEmpty());
  }
}

// Switching to another program stops the music and keeps its byte position; coming back
// starts it again from there a second later, as often as it happens.
TEST(Music, BackgroundAndBackResumesFromTheSavedPosition) {
  MusicDisc d;
  TestProgram t(d.disc.root());
  RecordingMusicPlayer& player = t.ports.musicPlayer;
  t.start();
  t.ms(1000);
  player.advance(44100);
  t.program->DXTimerDeactivate();
  EXPECT_FALSE(player.playing());
  EXPECT_EQ(t.m.MusicPosition, 44100);
  t.ms(3000);  // nothing starts while the program is in the background
  EXPECT_EQ(player.started.size(), 1);
  t.program->DXTimerActivate();
  t.ms(999);
  EXPECT_EQ(player.started.size(), 1);
  t.ms(1);
  EXPECT_EQ(player.started.last(), std::make_pair(kTrack1, std::int64_t(44100)));
  player.advance(1000);
  t.program->DXTimerDeactivate();
  t.program->DXTimerActivate();
  t.ms(1000);
  EXPECT_EQ(player.started.last(), std::make_pair(kTrack1, std::int64_t(45100)));
  EXPECT_TRUE(player.playing());
}

// While another program is in front no timer starts the music: neither the poll after a movie
// that leaving stopped, nor the delay of a return that lasted less than a second. On the next
// return the music comes once, a second later, from where it stopped.
TEST(Music, NoTimerStartsTheMusicInTheBackground) {
  const struct {
    const char* name;
    void (*leave)(TestProgram&);
  } cases[] = {
      {"away while a movie plays",
       [](TestProgram& t) {
         openMovie(t.m);
         t.ms(300);
         t.program->DXTimerDeactivate();  // the movie stops with it
         EXPECT_FALSE(t.m.MovieOpen);
       }},
      {"back for half a second",
       [](TestProgram& t) {
         t.program->DXTimerDeactivate();
         t.ms(2000);
         t.program->DXTimerActivate();
         t.ms(500);
         t.program->DXTimerDeactivate();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MusicDisc d;
    TestProgram t(d.disc.root());
    RecordingMusicPlayer& player = t.ports.musicPlayer;
    t.start();
    t.ms(1000);
    player.advance(5000);
    c.leave(t);
    t.ms(5000);
    EXPECT_EQ(player.started.size(), 1);
    EXPECT_FALSE(player.playing());
    t.program->DXTimerActivate();
    t.ms(999);
    EXPECT_EQ(player.started.size(), 1);
    t.ms(1);
    EXPECT_EQ(player.started.last(), std::make_pair(kTrack1, std::int64_t(5000)));
    t.ms(5000);
    EXPECT_EQ(player.started.size(), 2);
    EXPECT_TRUE(t.errors.reports.isEmpty());
  }
}

// A movie opened within the second after a return keeps the music off; its poll brings the
// music once the movie has closed, and the delay does not bring it again.
TEST(Music, AMovieOpenedJustAfterAReturnKeepsTheMusicOff) {
  MusicDisc d;
  TestProgram t(d.disc.root());
  RecordingMusicPlayer& player = t.ports.musicPlayer;
  t.start();
  t.ms(1000);
  player.advance(5000);
  t.program->DXTimerDeactivate();
  t.program->DXTimerActivate();
  t.ms(500);
  openMovie(t.m);
  t.ms(2000);
  EXPECT_EQ(player.started.size(), 1);
  EXPECT_FALSE(player.playing());
  t.m.MovieOpen = false;
  t.ms(1000);
  EXPECT_EQ(player.started.size(), 2);
  EXPECT_EQ(player.started.last(), std::make_pair(kTrack1, std::int64_t(5000)));
  t.ms(5000);
  EXPECT_EQ(player.started.size(), 2);
}

// A movie pauses the music; it comes back at the first poll after the movie has closed, not
// before, and the poll then ends. A movie left open keeps the music paused.
TEST(Music, MoviePausesAndTheNextPollAfterItClosesResumes) {
  MusicDisc d;
  TestProgram t(d.disc.root());
  RecordingMusicPlayer& player = t.ports.musicPlayer;
  t.start();
  t.ms(1000);
  player.advance(5000);
  openMovie(t.m);  // at 1000 ms: the poll ticks at 2000, 3000, ...
  EXPECT_FALSE(player.playing());
  EXPECT_EQ(t.m.MusicPosition, 5000);
  t.ms(2500);
  EXPECT_EQ(player.started.size(), 1);
  EXPECT_TRUE(t.m.soundey.enabled());
  t.m.MovieOpen = false;  // closed at 3500 ms
  t.ms(499);
  EXPECT_EQ(player.started.size(), 1);
  t.ms(1);
  EXPECT_EQ(player.started.last(), std::make_pair(kTrack1, std::int64_t(5000)));
  EXPECT_FALSE(t.m.soundey.enabled());
  t.ms(5000);
  EXPECT_EQ(player.started.size(), 2);
}

// "Music off.": nothing brings the music back, neither the end of a movie nor a return from
// the background.
TEST(Music, MusicOffHoldsThroughMoviesAndTheBackground) {
  MusicDisc d;
  TestProgram t(d.disc.root());
  RecordingMusicPlayer& player = t.ports.musicPlayer;
  t.start();
  t.ms(1000);
  ASSERT_EQ(player.started.size(), 1);
  StopMusic(t.m);
  t.m.MusicOff = true;
  openMovie(t.m);
  t.ms(1500);
  t.m.MovieOpen = false;
  t.program->DXTimerDeactivate();
  t.program->DXTimerActivate();
  t.ms(5000);
  EXPECT_EQ(player.started.size(), 1);
  EXPECT_TRUE(t.m.soundey.enabled());  // it polls on, starting nothing
  EXPECT_TRUE(t.m.MusicStarted);
}

// A stop saves a position only when the music was playing: after a failed start, a second
// stop, or no start at all, the last saved position stays.
TEST(Music, StopSavesOnlyWhatPlays) {
  MusicDisc d;
  TestProgram t(d.disc.root());
  RecordingMusicPlayer& player = t.ports.musicPlayer;
  t.start();
  t.m.MusicPosition = 777;
  StopMusic(t.m);  // never started
  EXPECT_EQ(t.m.MusicPosition, 777);
  t.ms(1000);
  player.advance(100);
  StopMusic(t.m);
  EXPECT_EQ(t.m.MusicPosition, 876);  // 777 aligned down to 776, then 100 on
  StopMusic(t.m);
  EXPECT_EQ(t.m.MusicPosition, 876);
  player.refused << kTrack2;
  t.m.MusicTrack = kTrack2;
  StartMusic(t.m);
  EXPECT_FALSE(player.playing());
  StopMusic(t.m);
  EXPECT_EQ(t.m.MusicPosition, 876);
  // A track missing from the disc plays nothing either.
  t.m.MusicTrack = QStringLiteral("track3.wav");
  StartMusic(t.m);
  EXPECT_EQ(player.started.last(), std::make_pair(QString(), std::int64_t(876)));
  EXPECT_FALSE(player.playing());
}

// A newly chosen track starts at once, from the byte position of the last stop, even while a
// movie is open; the old track stops without its position being kept.
TEST(Music, ChangingTrackCarriesTheBytePosition) {
  MusicDisc d;
  TestProgram t(d.disc.root());
  RecordingMusicPlayer& player = t.ports.musicPlayer;
  player.tracks[kTrack2] = {348158, 1};
  t.start();
  t.ms(1000);
  player.advance(400000);
  t.program->DXTimerDeactivate();
  EXPECT_EQ(t.m.MusicPosition, 400000);
  t.program->DXTimerActivate();
  t.ms(1000);
  player.advance(2000);  // heard on, never saved: the change of track drops it
  openMovie(t.m);
  t.m.MusicTrack = kTrack2;
  StartMusic(t.m);
  EXPECT_EQ(player.started.last(), std::make_pair(kTrack2, std::int64_t(402000)));
  EXPECT_TRUE(player.playing());
  // The position lies beyond the shorter track: it is clamped to its end, which is its start.
  EXPECT_EQ(player.position(), 0);
  t.m.MusicTrack = kTrack1;
  StartMusic(t.m);
  EXPECT_EQ(player.started.last(), std::make_pair(kTrack1, std::int64_t(402000)));
}

}  // namespace
}  // namespace vokt::test
