// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paths named by the disc's files and by the program, resolved against the disc root the way
// the file systems discs were made for resolved them: either separator, any letter case. The
// disc is a folder or an image (disc_volume.h); what is found is read through it.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "base/disc/disc_volume.h"

namespace vokt {

class DiscPaths {
 public:
  // A folder or a disc image (see openVolume); on anything else nothing resolves.
  explicit DiscPaths(const QString& root);
  explicit DiscPaths(std::shared_ptr<const DiscVolume> volume);

  // The folder, or the image file.
  const QString& root() const { return root_; }
  const DiscVolume& volume() const { return *volume_; }
  const std::shared_ptr<const DiscVolume>& sharedVolume() const { return volume_; }

  // The path of the file or folder that a disc path names, if there is one: the root, then the
  // disc's own names (a real path on a folder disc). Components are matched one by one,
  // ignoring case; an exact-case match wins over a case-insensitive one. "." and ".." apply to
  // the names as written before any lookup (so a missing folder followed by ".." is no
  // obstacle); ".." steps up but never above the root.
  std::optional<QString> resolve(const QString& discPath) const;
  // The same, relative to the root ("" for the root itself), as the volume names it.
  std::optional<QString> relative(const QString& discPath) const;
  bool exists(const QString& discPath) const { return relative(discPath).has_value(); }
  bool isFile(const QString& discPath) const;

  // The file a disc path names, for reading; null when there is none or it cannot be opened.
  std::unique_ptr<DiscFile> open(const QString& discPath) const;
  // The same for a path `resolve` gave.
  std::unique_ptr<DiscFile> openResolved(const QString& resolved) const;

  // The whole content of a file, or "Cannot open file <discPath>"; a file larger than
  // kMaxWholeFile is refused before any of it is read.
  QByteArray read(const QString& discPath) const;

  // Where a folder on the way holds several names that differ only in letter case from the
  // one written, the real paths of all of them, the one resolving picks first; empty when no
  // step of the path is in doubt (or the path does not resolve).
  QStringList caseRivals(const QString& discPath) const;

  // True when some ".." of the path would step above the root (where resolving keeps it).
  static bool climbsAboveRoot(const QString& discPath);

  // A real path for a disc path that may not exist: the resolved part, then the rest as written
  // with forward slashes. Used where a name is handed on to the desktop unchanged.
  QString bestEffort(const QString& discPath) const;

  // Pictures decoded ahead of loading, if the program started any (see picture_prefetch.h).
  void setPrefetch(class PicturePrefetch* prefetch) { prefetch_ = prefetch; }
  class PicturePrefetch* prefetch() const {
    return prefetch_;
  }

 private:
  class PicturePrefetch* prefetch_ = nullptr;
  const QStringList& entries(const QString& dir, bool refresh) const;
  std::optional<QString> matchEntry(const QString& dir, const QString& name) const;

  QString located(const QString& relative) const;

  std::shared_ptr<const DiscVolume> volume_;
  QString root_;
  mutable QHash<QString, QStringList> listings_;
};

}  // namespace vokt
