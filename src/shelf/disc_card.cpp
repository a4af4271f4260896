// SPDX-License-Identifier: GPL-3.0-or-later
#include "shelf/disc_card.h"

#include <QDir>
#include <QFileInfo>

#include "base/disc/disc_image.h"
#include "base/disc/disc_path.h"
#include "base/error_report.h"
#include "base/picture/bitmap.h"
#include "control/control_list.h"
#include "control/settings.h"
#include "stage/stage_pictures.h"

namespace vokt {

// Built on the first call only; the order counts, since pictureOf takes the first of these the
// disc has, the splash before the credits picture.
const QStringList& cardPictureFiles() {
  static const QStringList files{kEngineImages + QStringLiteral("splash.bmp"), kCreditsPicture};
  return files;
}

// A path whose file-name part is empty, such as one ending in a slash or a bare root, is shown
// whole in the platform's separators.
QString discName(const QString& path) {
  const QFileInfo info(path);
  return info.fileName().isEmpty() ? QDir::toNativeSeparators(path) : info.fileName();
}

namespace {

// A missing key gives an empty part and the trim drops the spare space, so a disc with only
// "*month" gets the month alone; a DiscError while reading the control file gives an empty title,
// and the card falls back on its name.
QString titleOf(const DiscPaths& disc) {
  try {
    const QStringList lines = loadControlList(disc, kStageControlFile);
    const auto value = [&](const QString& key) {
      return hasKey(lines, key) ? lookupValue(lines, key).trimmed() : QString();
    };
    return (value(QStringLiteral("*month")) + QLatin1Char(' ') + value(QStringLiteral("*year"))).trimmed();
  } catch (const DiscError&) {
    return {};
  }
}

// A file that cannot be opened, read or decoded is passed over for the next; the first that
// decodes is fitted inside 128x96 keeping its shape, so 640x480 becomes 128x96 and 640x400 becomes
// 128x80.
QImage pictureOf(const DiscPaths& disc) {
  for (const QString& file : cardPictureFiles()) {
    auto opened = disc.open(file);
    if (!opened) continue;
    const auto bytes = readWhole(*opened);
    if (!bytes) continue;
    const QImage picture = decodeBitmap(*bytes);
    if (picture.isNull()) continue;
    return picture.scaled(kCardPictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
  }
  return {};
}

}  // namespace

// Each early return leaves the title and picture empty and sets the reason, so readable() is false
// for it.
DiscCard readDiscCard(const QString& path) {
  DiscCard card;
  card.path = path;
  card.name = discName(path);
  const QFileInfo info(path);
  std::shared_ptr<const DiscVolume> volume;
  if (info.isDir()) {
    volume = folderVolume(path);
  } else if (!info.exists()) {
    card.reason = QStringLiteral("no such file or folder");
    return card;
  } else if (!info.isReadable()) {
    card.reason = QStringLiteral("the file cannot be read: permission denied");
    return card;
  } else {
    // Read on its own, not shared: the shelf reads each image once and lets it go.
    volume = openDiscImage(path, &card.reason);
    if (!volume) {
      // openDiscImage can fail without giving a reason; the card still needs one to count as
      // unreadable.
      if (card.reason.isEmpty()) card.reason = QStringLiteral("not a disc image");
      return card;
    }
  }
  const DiscPaths disc(volume);
  bool cover = false;
  // Either tree is enough, but it must be a folder: a plain file named like one does not make a
  // cover disc.
  for (const QString& tree : {kEngineFolder, kDatabaseFolder}) {
    const auto found = disc.relative(tree);
    cover = cover || (found && volume->kind(*found) == DiscVolume::Kind::Folder);
  }
  if (!cover) {
    card.reason = QStringLiteral("holds neither an Engine nor a Database folder: not a cover disc");
    return card;
  }
  card.title = titleOf(disc);
  card.picture = pictureOf(disc);
  return card;
}

}  // namespace vokt
