// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's connections of the menu to the desktop: the text panel's line layout, the
// desktop's open action, the music and the volume and, as they come, movies and the launcher
// window.

#include <QObject>
#include <QPointer>
#include <functional>

#include "app/launcher/launcher_window.h"
#include "base/disc/disc_path.h"
#include "base/error_report.h"
#include "base/program_volume.h"
#include "base/scheduler.h"
#include "launch/runners.h"
#include "platform/movie/movie_player.h"
#include "platform/sound/streaming_music_player.h"
#include "stage/menu_ports.h"

namespace vokt {

class AppPorts : public MenuPorts {
 public:
  int shownLineCount(const QStringList& lines) const override;

  // The launcher window, once the main window it is placed from exists.
  void setLauncher(LauncherWindow* launcher) { launcher_ = launcher; }
  bool launcherVisible() const override;
  void closeLauncher() override;
  void openLauncher() override;
  // A file of a disc image is opened or run from its copy (image_copy.h). Where the desktop
  // opens nothing, or a program's runner is missing or fails to start, one message says so.
  void shellOpen(const QString& name) override;
  void runProgram(ProgramKind kind, const QString& path) override;
  // Where those messages go; none until set.
  void setErrors(ErrorSink* errors) { errors_ = errors; }
  // The menu's scheduler, that times the dialog of a long copy out of an image (none shows
  // until set), and how a copy writes (image_copy.h; tests make it slow or the disc full).
  void setScheduler(Scheduler* scheduler) { scheduler_ = scheduler; }
  void setCopyWriter(std::function<ssize_t(int fd, const void* data, size_t n)> write) {
    copyWriter_ = std::move(write);
  }
  // The reader's settings file that names the runners (runners.h).
  void setRunnerSettings(const QString& file) { runnerSettings_ = file; }

  // The movie player that shows in the main window's movie panel, and the disc its files are
  // read from.
  void setMoviePlayer(MoviePlayer* player) { player_ = player; }
  void setDisc(const DiscPaths* disc);
  // Loads the movie module on another core, once: not at start-up, where a reader who plays
  // no movie would keep its memory for nothing, but as a feature with a movie is chosen.
  void prepareMovies() override;
  QString openMovieFile(const QString& path) override;
  void closeMovieFile() override;
  bool movieFileOpen() const override;
  void playMovie() override;
  void stopMovie() override;
  void pauseMovie() override;
  void stepMovie() override;

  // The music on the desktop's sound output, and the program's own volume that every sound
  // output of the program follows.
  StreamingMusicPlayer& music() override { return music_; }
  ProgramVolume& volume() override { return volume_; }

 private:
  // Hands `then` the real file of a path and the disc root a runner is told: the path itself on
  // a folder disc, the copy of an image's file once it is made.
  void withRealFile(const QString& name,
                    std::function<void(const QString& file, const QString& discRoot)> then);
  void report(const QString& text);

  // What queued work of these ports runs in: gone with them, so it never runs late.
  QObject context_;
  ErrorSink* errors_ = nullptr;
  Scheduler* scheduler_ = nullptr;
  std::function<ssize_t(int, const void*, size_t)> copyWriter_;
  QString runnerSettings_ = programSettingsFile();
  QPointer<LauncherWindow> launcher_;
  QPointer<MoviePlayer> player_;
  ProgramVolume volume_;
  StreamingMusicPlayer music_{volume_};
  const DiscPaths* disc_ = nullptr;
  bool moviesPrepared_ = false;
};

}  // namespace vokt
