// SPDX-License-Identifier: GPL-3.0-or-later
// The image reader on any bytes, as an image and as a cue sheet: a refusal with a reason, or a
// tree whose every name is a plain name and whose every file reads within itself; never a
// crash, a hang or a read past what was asked.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "base/disc/disc_image.h"
#include "support/fuzz_disc.h"

namespace {

using vokt::DiscVolume;

void walk(const DiscVolume& volume, const QString& folder, int depth) {
  if (depth > 80) vokt::fuzz::fail("a tree deeper than the reader allows");
  for (const QString& name : volume.list(folder)) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
      vokt::fuzz::fail("a name that leads elsewhere", name);
    const QString path = folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
    if (volume.kind(path) == DiscVolume::Kind::Folder) {
      walk(volume, path, depth + 1);
      continue;
    }
    const auto file = volume.open(path);
    if (!file) continue;
    // The first and last bytes; reading whole files of any claimed size would only be slow.
    char bytes[64];
    const qint64 size = file->size();
    for (const qint64 at : {qint64(0), std::max<qint64>(0, size - 64)}) {
      const qint64 got = file->readAt(at, bytes, sizeof bytes);
      if (got > qint64(sizeof bytes) || (got >= 0 && at + got > size))
        vokt::fuzz::fail("a read past the file", path);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QTemporaryDir dir;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  // The same bytes as an image, and as a cue sheet (which may name the image beside it).
  for (const QString& name : {QStringLiteral("disc.iso"), QStringLiteral("disc.cue")}) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) vokt::fuzz::fail("cannot write the input");
    file.write(bytes);
    file.close();
    QString reason;
    const auto volume = vokt::openDiscImage(path, &reason);
    if (!volume && reason.isEmpty()) vokt::fuzz::fail("a refusal without a reason");
    if (volume) walk(*volume, QString(), 0);
  }
  return 0;
}
