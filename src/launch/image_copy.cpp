// SPDX-License-Identifier: GPL-3.0-or-later
#include "launch/image_copy.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <mutex>

#include "base/disc/disc_volume.h"

namespace vokt {

namespace {

// True when `path` lies below `root`, after "." and ".." are applied.
bool below(const QString& root, const QString& path) {
  return QDir::cleanPath(path).startsWith(QDir::cleanPath(root) + QLatin1Char('/'));
}

void copyFile(const DiscVolume& image, const QString& inside, const QString& to) {
  // Kept as it is once there: copied before, or changed since by what was started.
  if (QFileInfo::exists(to)) return;
  const auto file = image.open(inside);
  if (!file) return;
  QDir().mkpath(QFileInfo(to).path());
  // Written under another name and renamed when complete, so a copy cut short by a crash or a
  // full disk is never taken for a finished one.
  QSaveFile out(to);
  if (!out.open(QIODevice::WriteOnly)) return;
  QByteArray chunk(1 << 20, Qt::Uninitialized);
  for (qint64 at = 0; at < file->size();) {
    const qint64 got = file->readAt(at, chunk.data(), chunk.size());
    if (got <= 0 || out.write(chunk.constData(), got) != got) return;  // the copy is dropped
    at += got;
  }
  out.commit();
}

void copyFolder(const DiscVolume& image, const QString& inside, const QString& to, const QString& copyRoot) {
  for (const QString& name : image.list(inside)) {
    const QString from = inside + QLatin1Char('/') + name;
    const QString dest = to + QLatin1Char('/') + name;
    // The volume refuses names that would climb out; this holds even if one slipped through.
    if (!below(copyRoot, dest)) continue;
    if (image.kind(from) == DiscVolume::Kind::Folder)
      copyFolder(image, from, dest, copyRoot);
    else
      copyFile(image, from, dest);
  }
}

}  // namespace

QString imageCopyRoot(const DiscVolume& image) {
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/vokt/") +
         image.imageId();
}

QString copyForLaunch(const DiscVolume& image, const QString& file, const QString& copyRoot) {
  const QString copy = copyRoot + QLatin1Char('/') + file;
  if (!below(copyRoot, copy) || image.kind(file) != DiscVolume::Kind::File) return copy;
  // One copy at a time: two launches from one folder must not write the same files at once.
  static std::mutex copying;
  std::lock_guard lock(copying);
  const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
  if (slash < 0)
    copyFile(image, file, copy);
  else
    copyFolder(image, file.left(slash), copyRoot + QLatin1Char('/') + file.left(slash), copyRoot);
  return copy;
}

}  // namespace vokt
