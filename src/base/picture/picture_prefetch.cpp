// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/picture/picture_prefetch.h"

#include "base/disc/disc_path.h"
#include "base/picture/bitmap.h"

namespace vokt {

PicturePrefetch::~PicturePrefetch() { release(); }

void PicturePrefetch::release() {
  listing_.waitForFinished();
  QHash<QString, QFuture<std::optional<QImage>>> left;
  {
    std::lock_guard lock(mutex_);
    left.swap(pictures_);
  }
  // The result is moved out of each future: a copy left in its store would keep the pixels
  // until the worker lets go of its task, which may be after this returns.
  for (auto& future : left) {
    if (future.isValid()) future.takeResult();
  }
}

int PicturePrefetch::listed() const {
  std::lock_guard lock(mutex_);
  return listed_;
}

void PicturePrefetch::start(const QString& root, const QStringList& folders,
                            std::function<bool(const QString& folder, const QString& name)> wanted) {
  listing_ = pool_.run([this, root, folders, wanted = std::move(wanted)] {
    // The program's own opening of the disc is shared (an image's tree is read once).
    const DiscPaths disc(root);
    const auto volume = disc.sharedVolume();
    for (const QString& folder : folders) {
      const auto dir = disc.relative(folder);
      if (!dir) continue;
      for (const QString& name : volume->list(*dir)) {
        if (!name.endsWith(QLatin1String(".bmp")) && !name.endsWith(QLatin1String(".BMP"))) continue;
        if (!wanted(folder, name)) continue;
        const QString inside = dir->isEmpty() ? name : *dir + QLatin1Char('/') + name;
        const QString path = *disc.resolve(folder) + QLatin1Char('/') + name;
        auto future = pool_.run([volume, inside]() -> std::optional<QImage> {
          // A file that cannot be read is left to the loading, which reports it.
          const auto file = volume->open(inside);
          const auto bytes = file ? readWhole(*file) : std::nullopt;
          if (!bytes) return std::nullopt;
          BitmapFailure failure = BitmapFailure::None;
          // The stage keeps these for the whole run: their pages are taken in one call.
          QImage image = decodeBitmap(*bytes, &failure, PictureMemory::Mapped);
          // Over the budget: the loading decodes it again and says so, naming the file.
          if (failure == BitmapFailure::OverBudget) return std::nullopt;
          return image;
        });
        std::lock_guard lock(mutex_);
        pictures_.insert(path, future);
        ++listed_;
      }
    }
  });
}

std::optional<QImage> PicturePrefetch::take(const QString& resolvedPath) {
  if (beforeTake) beforeTake();
  listing_.waitForFinished();
  QFuture<std::optional<QImage>> future;
  {
    std::lock_guard lock(mutex_);
    const auto it = pictures_.find(resolvedPath);
    if (it == pictures_.end()) return std::nullopt;
    future = *it;
    pictures_.erase(it);
  }
  return future.takeResult();
}

}  // namespace vokt
