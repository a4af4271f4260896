// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shelf's cards kept between runs, so a disc is read once: in $XDG_CACHE_HOME/vokt/shelf/,
// one small file a disc, by its path, size and modification time. Only what was read is kept
// (name, title, reason, the small picture); a card whose disc changed is read again.

#include <QString>
#include <atomic>

#include "shelf/disc_card.h"

namespace vokt {

class ShelfCache {
 public:
  // The cache's folder; programCacheFolder()/shelf by default.
  explicit ShelfCache(QString folder = defaultFolder());
  static QString defaultFolder();

  // The card of the disc at `path`: the kept one while the disc is as it was, else read from
  // the disc (readDiscCard) and kept. Any thread; the cards of different discs at once.
  DiscCard card(const QString& path);
  // The kept card alone, without reading the disc; none (a null path) when it is not kept or
  // the disc changed since.
  DiscCard kept(const QString& path) const;

  // How many discs were read (not found kept) since this cache was made.
  int discsRead() const { return discsRead_.load(); }

 private:
  QString fileOf(const QString& path) const;
  void keep(const QString& path, const DiscCard& card) const;

  QString folder_;
  std::atomic<int> discsRead_{0};
};

}  // namespace vokt
