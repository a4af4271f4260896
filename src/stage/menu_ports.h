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

  // Movies in the window's movie panel.
  virtual void openMovie(const QString& name) { (void)name; }
  virtual void closeMovie() {}
  // The player's file is stopped and closed, if it holds one (a window is being closed).
  virtual void stopAndCloseMovie() {}
  // The player is stopped without closing (the program went to the background).
  virtual void stopMovie() {}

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
  void openMovie(const QString& name) override { calls << QStringLiteral("openMovie ") + name; }
  void closeMovie() override { calls << QStringLiteral("closeMovie"); }
  void stopAndCloseMovie() override { calls << QStringLiteral("stopAndCloseMovie"); }
  void stopMovie() override { calls << QStringLiteral("stopMovie"); }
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
  int (*lineCounter)(const QStringList&) = nullptr;
};

}  // namespace vokt
