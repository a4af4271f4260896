#pragma once
// What the menu's logic asks of the world outside it: music, the movie player, the launcher
// window, the desktop's open action and the text panel's line layout. The program connects
// these to sound, media and widgets; tests use the recording version. Every operation has a
// do-nothing default so a piece that is not there yet simply stays silent.

#include <QString>
#include <QStringList>

namespace vokt {

class MenuPorts {
 public:
  virtual ~MenuPorts() = default;

  // Background music: start the chosen track from the saved position, stop and save it.
  virtual void startMusic() {}
  virtual void stopMusic() {}

  // The movie player behind the window's movie panel. Opening names a real file and returns
  // why it cannot be played, or an empty text; the rest do nothing when no file is open.
  virtual QString openMovieFile(const QString& path) {
    (void)path;
    return {};
  }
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

  // How many lines the text panel shows for these lines, long lines wrapped at its width.
  virtual int shownLineCount(const QStringList& lines) const { return int(lines.size()); }
};

// Records every call as a line, for tests.
class RecordingPorts : public MenuPorts {
 public:
  void startMusic() override { calls << QStringLiteral("startMusic"); }
  void stopMusic() override { calls << QStringLiteral("stopMusic"); }
  QString openMovieFile(const QString& path) override {
    calls << QStringLiteral("openMovieFile ") + path;
    movieFile = movieOpenError.isEmpty() ? path : QString();
    return movieOpenError;
  }
  void closeMovieFile() override {
    calls << QStringLiteral("closeMovieFile");
    movieFile.clear();
  }
  bool movieFileOpen() const override { return !movieFile.isEmpty(); }
  void playMovie() override { calls << QStringLiteral("playMovie"); }
  void stopMovie() override { calls << QStringLiteral("stopMovie"); }
  void pauseMovie() override { calls << QStringLiteral("pauseMovie"); }
  void stepMovie() override { calls << QStringLiteral("stepMovie"); }
  bool launcherVisible() const override { return launcherShown; }
  void closeLauncher() override {
    calls << QStringLiteral("closeLauncher");
    launcherShown = false;
  }
  void openLauncher() override {
    calls << QStringLiteral("openLauncher");
    launcherShown = true;
  }
  void shellOpen(const QString& name) override { calls << QStringLiteral("shellOpen ") + name; }
  int shownLineCount(const QStringList& lines) const override {
    return lineCounter ? lineCounter(lines) : int(lines.size());
  }

  QStringList calls;
  bool launcherShown = false;
  // The fake movie player: the file it holds, and the reason the next open will give.
  QString movieFile;
  QString movieOpenError;
  int (*lineCounter)(const QStringList&) = nullptr;
};

}  // namespace vokt
