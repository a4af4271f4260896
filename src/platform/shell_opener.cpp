// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell_opener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace vokt {

void openWithDesktop(const QUrl& url, std::function<void(bool opened)> done) {
  if (!done) done = [](bool) {};
  if (!url.isValid()) {
    done(false);
    return;
  }
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) {
    done(QDesktopServices::openUrl(url));
    return;
  }
  // The opener hands the file to its program and exits; its exit status says whether anything
  // took it (3: no program for this kind of file, 2: no such file, 4: the program failed).
  auto* process = new QProcess(QCoreApplication::instance());
  process->setProgram(opener);
  process->setArguments({QString::fromLatin1(url.toEncoded())});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QObject::connect(process, &QProcess::finished, process,
                   [process, done](int code, QProcess::ExitStatus status) {
                     done(status == QProcess::NormalExit && code == 0);
                     process->deleteLater();
                   });
  QObject::connect(process, &QProcess::errorOccurred, process, [process, done](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    done(false);
    process->deleteLater();
  });
  process->start();
}

}  // namespace vokt
