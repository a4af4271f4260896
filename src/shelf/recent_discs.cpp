// SPDX-License-Identifier: GPL-3.0-or-later
#include "shelf/recent_discs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "base/disc/disc_volume.h"

namespace vokt {

QString recentDiscsFile() {
  QString state = qEnvironmentVariable("XDG_STATE_HOME");
  if (!QDir::isAbsolutePath(state)) state = QDir::homePath() + QStringLiteral("/.local/state");
  return state + QStringLiteral("/vokt/recent.txt");
}

QStringList loadRecentDiscs(const QString& file) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return {};
  QStringList discs;
  for (const QByteArray& line : in.read(kMaxWholeFile).split('\n')) {
    const QString path = QString::fromUtf8(line).trimmed();
    if (!QDir::isAbsolutePath(path) || discs.contains(path) || !QFileInfo::exists(path)) continue;
    discs << path;
    if (discs.size() == kRecentDiscCount) break;
  }
  return discs;
}

bool rememberDisc(const QString& disc, const QString& file) {
  const QString path = QDir::cleanPath(QFileInfo(disc).absoluteFilePath());
  QStringList discs = loadRecentDiscs(file);
  discs.removeAll(path);
  discs.prepend(path);
  while (discs.size() > kRecentDiscCount) discs.removeLast();
  if (!QDir().mkpath(QFileInfo(file).absolutePath())) return false;
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly)) return false;
  out.write(discs.join(QLatin1Char('\n')).toUtf8() + '\n');
  return out.commit();
}

}  // namespace vokt
