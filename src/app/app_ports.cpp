#include "app/app_ports.h"

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>

#include "launch/image_copy.h"
#include "launch/launch_target.h"
#include "platform/shell_opener.h"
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
void AppPorts::shellOpen(const QString& name) {
  const QString imageRoot = disc_ && disc_->volume().isImage() ? disc_->root() + QLatin1Char('/') : QString();
  if (imageRoot.isEmpty() || !name.startsWith(imageRoot)) {
    openWithDesktop(desktopUrl(name));
    return;
  }
  // A file of an image is copied out first, away from the window's thread; the desktop opens
  // the copy when it is there.
  std::shared_ptr<const DiscVolume> image = disc_->sharedVolume();
  (void)QtConcurrent::run([image, inside = name.mid(imageRoot.size())] {
    const QString copy = copyForLaunch(*image, inside, imageCopyRoot(*image));
    QMetaObject::invokeMethod(
        qApp, [copy] { openWithDesktop(desktopUrl(copy)); }, Qt::QueuedConnection);
  });
}

void AppPorts::setDisc(const DiscPaths* disc) {
  disc_ = disc;
  music_.setOpener([disc](const QString& file) { return disc->openResolved(file); });
}

QString AppPorts::openMovieFile(const QString& path) {
  if (!player_) return QStringLiteral("no movie player");
  return disc_ ? player_->open(disc_->openResolved(path)) : player_->open(path);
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
