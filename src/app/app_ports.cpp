// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/app_ports.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include "app/launcher/copy_progress.h"
#include "base/movie_decoder.h"
#include "launch/image_copy.h"
#include "launch/launch_target.h"
#include "launch/runners.h"
#include "platform/program_runner.h"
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

void AppPorts::withRealFile(const QString& name, std::function<void(const QString&, const QString&)> then) {
  const QString imageRoot = disc_ && disc_->volume().isImage() ? disc_->root() + QLatin1Char('/') : QString();
  if (imageRoot.isEmpty() || !name.startsWith(imageRoot)) {
    then(name, disc_ ? disc_->root() : QString());
    return;
  }
  // A file of an image is copied out first, away from the window's thread; what follows gets
  // the copy when it is there (and nothing, once these ports are gone).
  std::shared_ptr<const DiscVolume> image = disc_->sharedVolume();
  auto state = std::make_shared<CopyState>();
  // Past a second the copy is shown, and may be cancelled; the dialog goes when it ends.
  const QPointer<CopyProgress> progress =
      scheduler_ ? new CopyProgress(*scheduler_, state, &context_) : nullptr;
  CopyOptions options;
  options.write = copyWriter_;
  options.progress = [state](const QString& file, qint64 done, qint64 total) {
    return state->update(file, done, total);
  };
  (void)QtConcurrent::run([this, image, inside = name.mid(imageRoot.size()), then = std::move(then),
                           options = std::move(options), progress, context = &context_] {
    const QString copyRoot = imageCopyRoot(*image);
    const CopyResult copied = copyForLaunch(*image, inside, copyRoot, options);
    QMetaObject::invokeMethod(
        context,
        [this, then, copied, copyRoot, progress] {
          delete progress.data();
          // A copy that could not be made is said, and nothing is opened.
          if (!copied.failure.isEmpty())
            report(copied.failure);
          else if (!copied.cancelled)
            then(copied.copy, copyRoot);
        },
        Qt::QueuedConnection);
  });
}

void AppPorts::report(const QString& text) {
  if (errors_) errors_->report(text);
}

// The desktop's open action is not waited for; only its answer that nothing opens the name is
// told.
void AppPorts::shellOpen(const QString& name) {
  const bool address = !QDir::isAbsolutePath(name);
  withRealFile(name, [this, address](const QString& file, const QString&) {
    const QString shown = address ? file : QFileInfo(file).fileName();
    openWithDesktop(desktopUrl(file), [this, shown, context = QPointer<QObject>(&context_)](bool opened) {
      if (!opened && context) report(QStringLiteral("No program on this system opens %1.").arg(shown));
    });
  });
}

void AppPorts::runProgram(ProgramKind kind, const QString& path) {
  withRealFile(path, [this, kind](const QString& file, const QString& discRoot) {
    const QString name = QFileInfo(file).fileName();
    if (!QFileInfo(file).isFile()) {
      report(QStringLiteral("Cannot open file %1").arg(name));
      return;
    }
    const QStringList templ = runnerTemplate(readRunnerTemplates(runnerSettings_), kind);
    const QStringList argv = runnerArguments(templ, file, discRoot);
    // Demos load their data from beside them.
    const RunnerStart start = startRunner(argv, QFileInfo(file).absolutePath());
    if (start.outcome == RunnerStart::Outcome::NotInstalled)
      report(missingRunnerMessage(name, kind, templ.value(0)));
    else if (start.outcome == RunnerStart::Outcome::Failed)
      report(QStringLiteral("%1 could not be started with %2: %3").arg(name, templ.value(0), start.reason));
  });
}

void AppPorts::setDisc(const DiscPaths* disc) {
  disc_ = disc;
  music_.setOpener([disc](const QString& file) { return disc->openResolved(file); });
}

void AppPorts::prepareMovies() {
  if (moviesPrepared_) return;
  moviesPrepared_ = true;
  (void)QtConcurrent::run(&preloadMovieDecoder);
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
