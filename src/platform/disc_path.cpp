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

}  // namespace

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
  QStringList stack;
  for (const QString& part : components(discPath)) {
    if (part == QLatin1String(".")) continue;
    if (part == QLatin1String("..")) {
      if (stack.isEmpty()) return std::nullopt;
      stack.removeLast();
      current = stack.isEmpty() ? root_ : root_ + QLatin1Char('/') + stack.join(QLatin1Char('/'));
      continue;
    }
    const auto found = matchEntry(current, part);
    if (!found) return std::nullopt;
    stack.append(*found);
    current += QLatin1Char('/') + *found;
  }
  return current;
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
  for (const QString& part : components(discPath)) {
    if (resolving && part != QLatin1String(".") && part != QLatin1String("..")) {
      if (const auto found = matchEntry(current, part)) {
        current += QLatin1Char('/') + *found;
        continue;
      }
    }
    resolving = false;
    current += QLatin1Char('/') + part;
  }
  return current;
}

}  // namespace vokt
