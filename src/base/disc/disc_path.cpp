// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/disc/disc_path.h"

#include "base/error_report.h"

namespace vokt {

namespace {

QStringList components(const QString& discPath) {
  QString unified = discPath;
  unified.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return unified.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// "." and ".." are applied to the names as written, before anything is looked up, as the
// systems the discs were made for did: "A\Missing\..\B" is "A\B" whether or not Missing
// exists, and ".." at the root stays at the root, as at the root of a drive. `climbed` tells
// whether some ".." tried to go above it.
QStringList normalized(const QString& discPath, bool* climbed = nullptr) {
  QStringList parts;
  for (const QString& part : components(discPath)) {
    if (part == QLatin1String(".")) continue;
    if (part == QLatin1String("..")) {
      if (!parts.isEmpty())
        parts.removeLast();
      else if (climbed)
        *climbed = true;
      continue;
    }
    parts.append(part);
  }
  return parts;
}

QString joined(const QString& folder, const QString& name) {
  return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

}  // namespace

bool DiscPaths::climbsAboveRoot(const QString& discPath) {
  bool climbed = false;
  normalized(discPath, &climbed);
  return climbed;
}

DiscPaths::DiscPaths(const QString& root) {
  volume_ = openVolume(root);
  // Nothing there, or nothing readable: a disc on which nothing resolves.
  if (!volume_) volume_ = folderVolume(root);
  root_ = volume_->location();
}

DiscPaths::DiscPaths(std::shared_ptr<const DiscVolume> volume)
    : volume_(std::move(volume)), root_(volume_->location()) {}

QString DiscPaths::located(const QString& relative) const {
  return relative.isEmpty() ? root_ : root_ + QLatin1Char('/') + relative;
}

const QStringList& DiscPaths::entries(const QString& dir, bool refresh) const {
  auto it = listings_.find(dir);
  if (it == listings_.end() || refresh) {
    QStringList names = volume_->list(dir);
    names.sort();
    it = listings_.insert(dir, names);
  }
  return *it;
}

std::optional<QString> DiscPaths::matchEntry(const QString& dir, const QString& name) const {
  // Listings are cached: a disc does not change under us. On a folder a miss reads it once
  // more, so files made after the first look (as tests do) are still found.
  for (bool refresh : {false, true}) {
    if (refresh && volume_->isImage()) break;
    const QStringList& names = entries(dir, refresh);
    if (names.contains(name)) return name;
    for (const QString& candidate : names)
      if (candidate.compare(name, Qt::CaseInsensitive) == 0) return candidate;
  }
  return std::nullopt;
}

std::optional<QString> DiscPaths::relative(const QString& discPath) const {
  QString current;
  for (const QString& part : normalized(discPath)) {
    const auto found = matchEntry(current, part);
    if (!found) return std::nullopt;
    current = joined(current, *found);
  }
  return current;
}

std::optional<QString> DiscPaths::resolve(const QString& discPath) const {
  const auto found = relative(discPath);
  if (!found) return std::nullopt;
  return located(*found);
}

QStringList DiscPaths::caseRivals(const QString& discPath) const {
  QString current;
  for (const QString& part : normalized(discPath)) {
    const auto found = matchEntry(current, part);
    if (!found) return {};
    QStringList rivals{joined(current, *found)};
    for (const QString& name : entries(current, false))
      if (name != *found && name.compare(part, Qt::CaseInsensitive) == 0)
        rivals.append(joined(current, name));
    if (rivals.size() > 1) {
      for (QString& rival : rivals) rival = located(rival);
      return rivals;
    }
    current = rivals.first();
  }
  return {};
}

bool DiscPaths::isFile(const QString& discPath) const {
  const auto found = relative(discPath);
  return found && volume_->kind(*found) == DiscVolume::Kind::File;
}

std::unique_ptr<DiscFile> DiscPaths::open(const QString& discPath) const {
  const auto found = relative(discPath);
  return found ? volume_->open(*found) : nullptr;
}

std::unique_ptr<DiscFile> DiscPaths::openResolved(const QString& resolved) const {
  if (!resolved.startsWith(root_ + QLatin1Char('/'))) return nullptr;
  return volume_->open(resolved.mid(root_.size() + 1));
}

QByteArray DiscPaths::read(const QString& discPath) const {
  const auto file = open(discPath);
  if (file && file->size() > kMaxWholeFile)
    throw DiscError(
        QStringLiteral("Cannot open file %1: at %2 MB it is larger than the %3 MB a file may take")
            .arg(discPath)
            .arg(file->size() >> 20)
            .arg(kMaxWholeFile >> 20));
  const auto bytes = file ? readWhole(*file) : std::nullopt;
  if (!bytes) failCannotOpen(discPath);
  return *bytes;
}

QString DiscPaths::bestEffort(const QString& discPath) const {
  QString current;
  bool resolving = true;
  for (const QString& part : normalized(discPath)) {
    if (resolving) {
      if (const auto found = matchEntry(current, part)) {
        current = joined(current, *found);
        continue;
      }
      resolving = false;
    }
    current = joined(current, part);
  }
  return located(current);
}

}  // namespace vokt
