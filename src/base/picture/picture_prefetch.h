// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decodes a disc's pictures on worker threads that yield to the display while the program is
// still starting, so the loading that follows finds them ready. Only a speed-up: loading asks
// for each picture in its own order and gets exactly what decoding the file itself would have
// given.

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>
#include <optional>

#include "base/background_pool.h"

namespace vokt {

class PicturePrefetch {
 public:
  ~PicturePrefetch();

  // Lists the BMP files of the disc folders (named as the disc names them, any case) that
  // `wanted` (folder as given, file name) accepts, and decodes each on the thread pool.
  void start(const QString& root, const QStringList& folders,
             std::function<bool(const QString& folder, const QString& name)> wanted);

  // The decoded picture of a resolved path (null when it did not decode), waiting for it if
  // it is still being decoded; none when it was not prefetched. Each picture is handed out once.
  std::optional<QImage> take(const QString& resolvedPath);

  // Lets go of every picture not handed out (waiting for those still being decoded): once the
  // loading is over, none of them is asked for again.
  void release();
  // How many pictures it set out to decode.
  int listed() const;

  // Called on the loading's thread before each picture is handed out: while the program is
  // loading, the one moment where other work can get a turn.
  std::function<void()> beforeTake;

 private:
  BackgroundPool pool_;
  mutable std::mutex mutex_;
  int listed_ = 0;
  QFuture<void> listing_;
  QHash<QString, QFuture<std::optional<QImage>>> pictures_;
};

}  // namespace vokt
