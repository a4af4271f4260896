// SPDX-License-Identifier: GPL-3.0-or-later
// Movies as the reader gets them: the player and the main window's movie panel on screen,
// playing the sample disc's 320 x 240 movies. Prints, as "name value unit":
//   movie_first_frame_ms   open to the first picture painted in the panel, median of 10
//   movie_first_motion_ms  the first picture painted to the second, median of the same 10
//                          (and the longest, as movie_first_motion_max_ms)
//   movie_cpu_pct          share of one core while the movies play for 10 s, one after another
//   movie_frames_dropped   pictures passed over in that run
//   movie_av_offset_ms     how late pictures were shown against the heard sound, mean over
//                          that run (and the largest, as movie_av_offset_max_ms)
// Usage: vokt_movie_bench <folder of movies> [seconds]
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/movie_panel.h"
#include "base/movie_decoder.h"
#include "base/program_volume.h"
#include "platform/movie/movie_player.h"

namespace {

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop, asleep between events as the program's is, until `done` holds (looked
// at on every picture and every 50 ms) or `ms` have passed.
template <typename F>
void runUntil(const vokt::MoviePlayer& player, F done, int ms) {
  if (done() || ms <= 0) return;
  QEventLoop loop;
  auto check = [&] {
    if (done()) loop.quit();
  };
  QObject::connect(&player, &vokt::MoviePlayer::pictureChanged, &loop, check, Qt::QueuedConnection);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, check);
  poll.start(50);
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  vokt::linkMovieDecoder();
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <folder of movies> [seconds]\n", argv[0]);
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
  vokt::ProgramVolume volume;
  vokt::MoviePlayer player(volume);
  vokt::MoviePanel panel;
  panel.setPlayer(&player);
  panel.resize(320, 240);
  panel.show();
  int painted = 0;
  QObject::connect(&player, &vokt::MoviePlayer::pictureChanged, &panel, [&] {
    panel.repaint();
    ++painted;
  });

  QStringList movies;
  for (const QString& name :
       folder.entryList({QStringLiteral("*.avi"), QStringLiteral("*.mpg")}, QDir::Files))
    movies << folder.filePath(name);
  if (movies.isEmpty()) {
    std::fprintf(stderr, "no movies in %s\n", argv[1]);
    return 1;
  }

  // First picture: open and play as the window does, until the panel has painted it; then on
  // to the second picture, which comes only once the movie's clock runs (the sound's, when the
  // output plays it).
  std::vector<double> firsts, motions;
  for (int i = 0; i < 10; ++i) {
    player.close();
    runUntil(
        player, [] { return false; }, 20);
    painted = 0;
    QElapsedTimer clock;
    clock.start();
    if (!player.open(movies[i % movies.size()]).isEmpty()) return 1;
    player.play();
    runUntil(
        player, [&] { return painted > 0; }, 2000);
    firsts.push_back(double(clock.nsecsElapsed()) / 1e6);
    runUntil(
        player, [&] { return painted > 1; }, 5000);
    motions.push_back(double(clock.nsecsElapsed()) / 1e6 - firsts.back());
  }
  std::sort(firsts.begin(), firsts.end());
  std::sort(motions.begin(), motions.end());
  std::printf("movie_first_frame_ms %.1f ms\n", (firsts[4] + firsts[5]) / 2);
  std::printf("movie_first_motion_ms %.1f ms\n", (motions[4] + motions[5]) / 2);
  std::printf("movie_first_motion_max_ms %.1f ms\n", motions.back());

  // The movies one after another for the given time.
  int dropped = 0, synced = 0;
  double offsetSum = 0, offsetMax = 0;
  auto collect = [&] {
    const auto& f = player.figures();
    dropped += f.dropped;
    synced += f.synced;
    offsetSum += f.offsetSumMs;
    offsetMax = std::max(offsetMax, f.offsetMaxMs);
  };
  QElapsedTimer wall;
  wall.start();
  const double cpu0 = cpuSeconds();
  for (int i = 0; wall.elapsed() < seconds * 1000; ++i) {
    if (!player.open(movies[i % movies.size()]).isEmpty()) return 1;
    player.play();
    runUntil(
        player, [&] { return player.atEnd(); }, int(seconds * 1000 - wall.elapsed()));
    collect();
  }
  const double cpu = cpuSeconds() - cpu0;
  std::printf("movie_cpu_pct %.2f %%\n", 100.0 * cpu / (double(wall.elapsed()) / 1000.0));
  std::printf("movie_frames_dropped %d frames\n", dropped);
  if (synced > 0) {
    std::printf("movie_av_offset_ms %.1f ms\n", offsetSum / synced);
    std::printf("movie_av_offset_max_ms %.1f ms\n", offsetMax);
  } else {
    std::printf("movie_av_offset_ms n/a (no sound output)\n");
  }
  return 0;
}
