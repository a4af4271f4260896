/*
 * Decodes a disc's bitmap files in the background before they are asked for. start runs one pool
 * task that lists the folders and launches a separate decode task for each wanted file, storing
 * each future under its full path behind the mutex. take waits for that listing to finish, removes
 * the path's future and waits for its picture, so each path can be taken once. The destructor
 * waits for the listing and for every decode still pending.
 */
#include "platform/picture_prefetch.h"

#include <QDir>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include "platform/bitmap.h"
#include "platform/disc_path.h"

namespace vokt {

PicturePrefetch::~PicturePrefetch() {
  // The listing is waited for first so it cannot add new futures while the remaining ones are
  // being waited on.
  listing_.waitForFinished();
  std::lock_guard lock(mutex_);
  for (auto& future : pictures_) future.waitForFinished();
}

void PicturePrefetch::start(const QString& root, const QStringList& folders,
                            std::function<bool(const QString& folder, const QString& name)> wanted) {
  listing_ = QtConcurrent::run([this, root, folders, wanted = std::move(wanted)] {
    const DiscPaths disc(root);
    for (const QString& folder : folders) {
      const auto dir = disc.resolve(folder);
      if (!dir) continue;
      // Two case-sensitive listings find both .bmp and .BMP files; a name with mixed-case letters
      // such as .Bmp matches neither.
      const QStringList names = QDir(*dir).entryList({QStringLiteral("*.bmp")}, QDir::Files | QDir::CaseSensitive);
      const QStringList upper = QDir(*dir).entryList({QStringLiteral("*.BMP")}, QDir::Files | QDir::CaseSensitive);
      for (const QString& name : names + upper) {
        if (!wanted(folder, name)) continue;
        const QString path = *dir + QLatin1Char('/') + name;
        auto future = QtConcurrent::run([path]() -> std::optional<QImage> {
          // A file that cannot be read is left to the loading, which reports it.
          QFile file(path);
          if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
          BitmapFailure failure = BitmapFailure::None;
          QImage image = decodeBitmap(file.readAll(), &failure);
          // Over the budget: the loading decodes it again and says so, naming the file.
          if (failure == BitmapFailure::OverBudget) return std::nullopt;
          return image;
        });
        // The lock is taken only for the insert, so take can look up paths while later files are
        // still being launched.
        std::lock_guard lock(mutex_);
        pictures_.insert(path, future);
      }
    }
  });
}

std::optional<QImage> PicturePrefetch::take(const QString& realPath) {
  // Waiting here means a path not yet listed is never wrongly reported as absent.
  listing_.waitForFinished();
  QFuture<std::optional<QImage>> future;
  {
    std::lock_guard lock(mutex_);
    const auto it = pictures_.find(realPath);
    // A file that was never listed, was not wanted, or was already taken gives nothing, and the
    // caller then loads it itself.
    if (it == pictures_.end()) return std::nullopt;
    future = *it;
    pictures_.erase(it);
  }
  // result() blocks until the decode finishes; it is called outside the lock so other takes are
  // not held up meanwhile.
  return future.result();
}

}  // namespace vokt
