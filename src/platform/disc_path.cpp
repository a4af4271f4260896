#include "platform/disc_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/error_report.h"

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

}  // namespace

bool DiscPaths::climbsAboveRoot(const QString& discPath) {
  bool climbed = false;
  normalized(discPath, &climbed);
  return climbed;
}

DiscPaths::DiscPaths(const QString& root) : root_(QDir(root).absolutePath()) {}

const QStringList& DiscPaths::entries(const QString& dir, bool refresh) const {
  auto it = listings_.find(dir);
  if (it == listings_.end() || refresh) {
    QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                            QDir::System, QDir::Name);
    it = listings_.insert(dir, names);
  }
  return *it;
}

std::optional<QString> DiscPaths::matchEntry(const QString& dir, const QString& name) const {
  // Listings are cached: a disc does not change under us. A miss reads the folder once more,
  // so files made after the first look (as tests do) are still found.
  for (bool refresh : {false, true}) {
    const QStringList& names = entries(dir, refresh);
    if (names.contains(name)) return name;
    for (const QString& candidate : names)
      if (candidate.compare(name, Qt::CaseInsensitive) == 0) return candidate;
  }
  return std::nullopt;
}

std::optional<QString> DiscPaths::resolve(const QString& discPath) const {
  QString current = root_;
  for (const QString& part : normalized(discPath)) {
    const auto found = matchEntry(current, part);
    if (!found) return std::nullopt;
    current += QLatin1Char('/') + *found;
  }
  return current;
}

QStringList DiscPaths::caseRivals(const QString& discPath) const {
  QString current = root_;
  for (const QString& part : normalized(discPath)) {
    const auto found = matchEntry(current, part);
    if (!found) return {};
    QStringList rivals{current + QLatin1Char('/') + *found};
    for (const QString& name : entries(current, false))
      if (name != *found && name.compare(part, Qt::CaseInsensitive) == 0) rivals.append(current + QLatin1Char('/') + name);
    if (rivals.size() > 1) return rivals;
    current = rivals.first();
  }
  return {};
}

bool DiscPaths::isFile(const QString& discPath) const {
  const auto path = resolve(discPath);
  return path && QFileInfo(*path).isFile();
}

QByteArray DiscPaths::read(const QString& discPath) const {
  const auto path = resolve(discPath);
  if (!path) failCannotOpen(discPath);
  QFile file(*path);
  if (!QFileInfo(*path).isFile() || !file.open(QIODevice::ReadOnly)) failCannotOpen(discPath);
  return file.readAll();
}

QString DiscPaths::bestEffort(const QString& discPath) const {
  QString current = root_;
  bool resolving = true;
  for (const QString& part : normalized(discPath)) {
    if (resolving) {
      if (const auto found = matchEntry(current, part)) {
        current += QLatin1Char('/') + *found;
        continue;
      }
      resolving = false;
    }
    current += QLatin1Char('/') + part;
  }
  return current;
}

}  // namespace vokt
