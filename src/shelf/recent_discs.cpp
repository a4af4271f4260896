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

namespace {

// The list as kept; with `present`, only the discs that are there now.
QStringList readList(const QString& file, bool present) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return {};
  QStringList discs;
  for (const QByteArray& line : in.read(kMaxWholeFile).split('\n')) {
    const QString path = QString::fromUtf8(line).trimmed();
    if (!QDir::isAbsolutePath(path) || discs.contains(path) || (present && !QFileInfo::exists(path)))
      continue;
    discs << path;
    if (discs.size() == kRecentDiscCount) break;
  }
  return discs;
}

}  // namespace

QStringList loadRecentDiscs(const QString& file) { return readList(file, true); }

bool rememberDisc(const QString& disc, const QString& file) {
  const QString path = QDir::cleanPath(QFileInfo(disc).absoluteFilePath());
  // A disc that is away now (a stick pulled out, a share not mounted) keeps its place: it is
  // shown again when it is back.
  QStringList discs = readList(file, false);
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
