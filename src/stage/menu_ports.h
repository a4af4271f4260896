// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the menu's logic asks of the world outside it: music, the movie player, the launcher
// window, the desktop's open action and the text panel's line layout. The program connects
// these to sound, media and widgets; tests use the recording version. Every operation has a
// do-nothing default so a piece that is not there yet simply stays silent.

#include <QString>
#include <QStringList>

#include "base/music_player.h"
#include "base/program_volume.h"
#include "launch/program_kind.h"

namespace vokt {

class MenuPorts {
 public:
  virtual ~MenuPorts() = default;

  // The background music's player (the menu's steps are StartMusic and StopMusic of
  // media/music.h) and the volume of every sound the program plays. By default there is no
  // sound: nothing plays, the volume reads 0 and setting it does nothing.
  virtual MusicPlayer& music() {
    static SilentMusicPlayer none;
    return none;
  }
  virtual VolumeControl& volume() {
    static NoVolumeControl none;
    return none;
  }

  // The movie player behind the window's movie panel. Opening names a resolved file and returns
  // why it cannot be played, or an empty text; the rest do nothing when no file is open.
  virtual QString openMovieFile(const QString& path) {
    (void)path;
    return {};
  }
  // A feature with a movie was chosen: what playing needs may load now, away from the
  // user-interface thread, so that the first movie starts at once when it is pressed.
  virtual void prepareMovies() {}
  virtual void closeMovieFile() {}
  virtual bool movieFileOpen() const { return false; }
  virtual void playMovie() {}
  // Stops where it is; playing continues from there.
  virtual void stopMovie() {}
  // Pauses a playing movie, resumes a paused one.
  virtual void pauseMovie() {}
  // Jumps a tenth of the movie's length ahead.
  virtual void stepMovie() {}

  // The launcher window.
  virtual bool launcherVisible() const { return false; }
  virtual void closeLauncher() {}
  // Stops the stage, places the window over the feature picture and fades it in.
  virtual void openLauncher() {}

  // The desktop's open action, given one name: a file path or an address.
  virtual void shellOpen(const QString& name) { (void)name; }
  // A program of the disc (a real path, as shellOpen gets it), started by the runner for its
  // kind.
  virtual void runProgram(ProgramKind kind, const QString& path) {
    (void)kind;
    (void)path;
  }

  // How many lines the text panel shows for these lines, long lines wrapped at its width.
  virtual int shownLineCount(const QStringList& lines) const { return int(lines.size()); }
};

}  // namespace vokt
