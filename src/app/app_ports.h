#pragma once
// The program's connections of the menu to the desktop: the text panel's line layout, the
// desktop's open action, the music and the volume and, as they come, movies and the launcher
// window.

#include <QPointer>

#include "app/launcher_window.h"
#include "base/disc/disc_path.h"
#include "base/program_volume.h"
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
  void shellOpen(const QString& name) override;

  // The movie player that shows in the main window's movie panel, and the disc its files are
  // read from.
  void setMoviePlayer(MoviePlayer* player) { player_ = player; }
  void setDisc(const DiscPaths* disc);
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
  QPointer<LauncherWindow> launcher_;
  QPointer<MoviePlayer> player_;
  ProgramVolume volume_;
  StreamingMusicPlayer music_{volume_};
  const DiscPaths* disc_ = nullptr;
};

}  // namespace vokt
