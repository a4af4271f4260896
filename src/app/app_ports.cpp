#include "app/app_ports.h"

#include "launch/shell_opener.h"
#include "window/text_layout.h"

namespace vokt {

int AppPorts::shownLineCount(const QStringList& lines) const { return int(panelLines(lines).size()); }

bool AppPorts::launcherVisible() const { return launcher_ && launcher_->showing(); }

void AppPorts::closeLauncher() {
  if (launcher_) launcher_->FormClose();
}

void AppPorts::openLauncher() {
  if (launcher_) launcher_->openLauncher();
}

// The desktop's outcome is its own business: nothing here waits for it or reports it.
void AppPorts::shellOpen(const QString& name) { openWithDesktop(name); }

QString AppPorts::openMovieFile(const QString& path) {
  return player_ ? player_->open(path) : QStringLiteral("no movie player");
}

void AppPorts::closeMovieFile() {
  if (player_) player_->close();
}

bool AppPorts::movieFileOpen() const { return player_ && player_->hasFile(); }

void AppPorts::playMovie() {
  if (player_) player_->play();
}

void AppPorts::stopMovie() {
  if (player_) player_->stop();
}

void AppPorts::pauseMovie() {
  if (player_) player_->pause();
}

void AppPorts::stepMovie() {
  if (player_) player_->step();
}

}  // namespace vokt
