// SPDX-License-Identifier: GPL-3.0-or-later
#include "shelf/shelf_cache.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

#include "base/disc/disc_image.h"
#include "base/disc/disc_path.h"
#include "control/settings.h"
#include "shelf/disc_card.h"

namespace vokt {

namespace {

// The first word of a card's file; a file of another form is read as no card.
constexpr quint32 kCardMagic = 0x766b7331;  // "vks1"

// What a disc is now, as the kept card must match it.
struct Stamp {
  QString path;
  qint64 size = -1;
  qint64 modified = -1;
};
Stamp stampOf(const QString& path) {
  const QFileInfo info(path);
  if (!info.isDir()) return {info.absoluteFilePath(), info.size(), info.lastModified().toMSecsSinceEpoch()};
  // A folder's own time does not change when a file in it is written: the files the card is
  // read from count too.
  qint64 modified = info.lastModified().toMSecsSinceEpoch();
  const DiscPaths disc(path);
  QStringList read = cardPictureFiles();
  read << kStageControlFile;
  for (const QString& file : read) {
    if (const auto resolved = disc.resolve(file))
      modified = std::max(modified, QFileInfo(*resolved).lastModified().toMSecsSinceEpoch());
  }
  return {info.absoluteFilePath(), 0, modified};
}

}  // namespace

ShelfCache::ShelfCache(QString folder) : folder_(std::move(folder)) {}

QString ShelfCache::defaultFolder() { return programCacheFolder() + QStringLiteral("/shelf"); }

QString ShelfCache::fileOf(const QString& path) const {
  const QByteArray hash =
      QCryptographicHash::hash(QFileInfo(path).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1).toHex();
  return folder_ + QLatin1Char('/') + QString::fromLatin1(hash) + QStringLiteral(".card");
}

DiscCard ShelfCache::kept(const QString& path) const {
  QFile file(fileOf(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QDataStream in(&file);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 magic = 0;
  Stamp was;
  DiscCard card;
  QByteArray picture;
  in >> magic >> was.path >> was.size >> was.modified >> card.name >> card.title >> card.reason >> picture;
  const Stamp now = stampOf(path);
  if (in.status() != QDataStream::Ok || magic != kCardMagic || was.path != now.path || was.size != now.size ||
      was.modified != now.modified)
    return {};
  if (!picture.isEmpty())
    card.picture = QImage::fromData(picture, "PNG").convertToFormat(QImage::Format_RGB32);
  card.path = path;
  return card;
}

void ShelfCache::keep(const QString& path, const DiscCard& card) const {
  if (!QDir().mkpath(folder_)) return;  // a cache that cannot be written is only slower
  QByteArray picture;
  if (!card.picture.isNull()) {
    QBuffer buffer(&picture);
    buffer.open(QIODevice::WriteOnly);
    card.picture.save(&buffer, "PNG", 100);
  }
  QSaveFile file(fileOf(path));
  if (!file.open(QIODevice::WriteOnly)) return;
  QDataStream out(&file);
  out.setVersion(QDataStream::Qt_6_0);
  const Stamp stamp = stampOf(path);
  out << kCardMagic << stamp.path << stamp.size << stamp.modified << card.name << card.title << card.reason
      << picture;
  file.commit();
}

DiscCard ShelfCache::card(const QString& path) {
  DiscCard card = kept(path);
  if (!card.path.isEmpty()) return card;
  ++discsRead_;
  card = readDiscCard(path);
  // A file refused for its permissions keeps its time when they change: it is asked again.
  if (QFileInfo(path).isReadable()) keep(path, card);
  return card;
}

}  // namespace vokt
