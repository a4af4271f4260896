// SPDX-License-Identifier: GPL-3.0-or-later
#include "shelf/disc_places.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/disc/disc_path.h"
#include "control/control_list.h"
#include "control/settings.h"

namespace vokt {

namespace {

// What a path is, following links: a plain file, a folder, or why neither.
enum class Entry { File, Folder, Other };
// errno is kept before lstat can overwrite it; lstat tells a dangling link from a missing path,
// and any other failure is described by the system's own error text.
Entry entryOf(const QString& path, QString* reason) {
  struct stat st {};
  const QByteArray local = QFile::encodeName(path);
  if (::stat(local.constData(), &st) != 0) {
    const int error = errno;
    struct stat link {};
    if (error == ELOOP)
      *reason = QStringLiteral("a symbolic link that leads round in a loop");
    else if (::lstat(local.constData(), &link) == 0 && S_ISLNK(link.st_mode))
      *reason = QStringLiteral("a symbolic link to nothing");
    else
      *reason = QString::fromLocal8Bit(std::strerror(error));
    return Entry::Other;
  }
  if (S_ISDIR(st.st_mode)) return Entry::Folder;
  if (S_ISREG(st.st_mode)) return Entry::File;
  // A pipe or a device would hold up whoever opens it.
  *reason = QStringLiteral("not a plain file");
  return Entry::Other;
}

// Only "~" alone or a leading "~/" is expanded, so "~name" is left as written; cleanPath then
// drops doubled slashes and folds "..".
QString homeExpanded(QString folder) {
  if (folder == QLatin1String("~") || folder.startsWith(QLatin1String("~/")))
    folder.replace(0, 1, QDir::homePath());
  return QDir::cleanPath(folder);
}

// Names in the order a reader reads them: letter case aside, and a run of digits by its value
// ("issue 9" before "issue 10").
bool byName(const QString& a, const QString& b) {
  // For "issue 9" and "issue 10", both indices reach a digit together, the runs are one and two
  // digits long, and the shorter run sorts first; "007" and "7" compare equal here once leading
  // zeros are skipped.
  qsizetype i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].isDigit() && b[j].isDigit()) {
      qsizetype ei = i, ej = j;
      while (ei < a.size() && a[ei].isDigit()) ++ei;
      while (ej < b.size() && b[ej].isDigit()) ++ej;
      // Leading zeros aside, the longer run is the larger number, else the first digit apart.
      qsizetype si = i, sj = j;
      while (si + 1 < ei && a[si] == QLatin1Char('0')) ++si;
      while (sj + 1 < ej && b[sj] == QLatin1Char('0')) ++sj;
      if (ei - si != ej - sj) return ei - si < ej - sj;
      for (qsizetype k = 0; k < ei - si; ++k)
        if (a[si + k] != b[sj + k]) return a[si + k] < b[sj + k];
      i = ei;
      j = ej;
      continue;
    }
    const QChar ca = a[i].toCaseFolded(), cb = b[j].toCaseFolded();
    if (ca != cb) return ca < cb;
    ++i;
    ++j;
  }
  // When one name runs out first, the shorter sorts first; names that match this way, differing
  // only in case or leading zeros, still get a fixed order from the plain comparison.
  if ((a.size() - i) != (b.size() - j)) return (a.size() - i) < (b.size() - j);
  return a < b;
}

// canonicalFilePath is empty for a path that does not exist, so the absolute path stands in and
// every entry still gets a key.
QString realPath(const QString& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

}  // namespace

// A path that is not a folder, including a disc image, is never a root here.
bool isDiscRoot(const QString& folder) {
  if (!QFileInfo(folder).isDir()) return false;
  const DiscPaths disc(folder);
  for (const QString& tree : {kEngineFolder, kDatabaseFolder}) {
    const auto found = disc.relative(tree);
    if (found && disc.volume().kind(*found) == DiscVolume::Kind::Folder) return true;
  }
  return false;
}

// The suffix is what follows the last dot, lowercased, so "Disc.ISO" matches a lowercase "iso" in
// the list.
bool hasDiscImageName(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  return kDiscImageSuffixes.contains(suffix);
}

FolderKind folderKind(const QString& folder) {
  if (isDiscRoot(folder)) return FolderKind::DiscRoot;
  if (!QFileInfo(folder).isDir()) return FolderKind::Neither;
  // A folder is a shelf when scanning it alone finds any disc, which lists the whole folder.
  return findDiscs({{}, {}, {folder}}).isEmpty() ? FolderKind::Neither : FolderKind::Shelf;
}

QStringList defaultDiscFolders() {
  QStringList folders{QDir::homePath() + QStringLiteral("/Discs")};
  const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  // Downloads is left out when it is the home folder itself.
  if (!downloads.isEmpty() && downloads != QDir::homePath()) folders << downloads;
  return folders;
}

// The folders are the lines after the key up to the next line starting with '*', blank lines
// skipped; a key with no lines under it gives an empty list, not the defaults.
QStringList discFoldersOf(const QStringList& settingsLines) {
  const qsizetype key = findKey(settingsLines, kDiscFoldersKey);
  if (key < 0) return defaultDiscFolders();
  QStringList folders;
  for (qsizetype i = key + 1; i < settingsLines.size(); ++i) {
    const QString line = settingsLines[i].trimmed();
    if (line.startsWith(QLatin1Char('*'))) break;
    if (!line.isEmpty()) folders << homeExpanded(line);
  }
  return folders;
}

QStringList discFoldersSetting() {
  // The reader's own file, as the menu reads it (settings.h): the first that exists.
  const QString config = readersConfigHome();
  for (const QString& name : {kReadersSettingsFile, kReadersOldSettingsFile}) {
    QFile file(config + QLatin1Char('/') + name);
    if (!QFileInfo(file.fileName()).isFile()) continue;
    // A file that exists but cannot be opened ends the search: the older file is not tried and the
    // defaults apply.
    if (!file.open(QIODevice::ReadOnly)) break;
    return discFoldersOf(splitLines(file.read(kMaxWholeFile)));
  }
  return defaultDiscFolders();
}

QStringList removableMediaFolders() {
  QString user = qEnvironmentVariable("USER");
  // Without USER the home folder's own name is taken as the user name.
  if (user.isEmpty()) user = QFileInfo(QDir::homePath()).fileName();
  return {QStringLiteral("/media/") + user, QStringLiteral("/run/media/") + user};
}

DiscPlaces discPlacesAtHand(const QStringList& recent, const QString& current) {
  DiscPlaces places{recent, removableMediaFolders(), discFoldersSetting()};
  // The current folder goes first among the folders, and only when it is a shelf; a disc root
  // there is not added.
  if (!current.isEmpty() && folderKind(current) == FolderKind::Shelf) places.folders.prepend(current);
  return places;
}

// Duplicates are dropped by real path, so a disc reached through a link or both recent and found
// again appears once, at its first place: recent, then removable media, then folders.
QVector<FoundDisc> findDiscs(const DiscPlaces& places) {
  QVector<FoundDisc> found;
  QSet<QString> seen;
  const auto add = [&](const QString& path, const QString& reason) {
    const QString real = realPath(path);
    if (seen.contains(real)) return;
    seen.insert(real);
    found.push_back({path, reason});
  };
  for (const QString& path : places.recent) {
    QString reason;
    // A recent path is kept only while it is still a file or folder, and carries no reason.
    if (entryOf(path, &reason) != Entry::Other) add(path, {});
  }
  const auto namesIn = [&](const QString& folder) {
    // System is included so that broken links and special files are listed and can be reported.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    std::sort(names.begin(), names.end(), byName);
    return names;
  };
  for (const QString& media : places.mediaFolders)
    for (const QString& name : namesIn(media)) {
      const QString path = media + QLatin1Char('/') + name;
      // On removable media only disc folders are taken; image files there are not looked for.
      if (isDiscRoot(path)) add(path, {});
    }
  for (const QString& folder : places.folders) {
    if (isDiscRoot(folder)) {
      add(folder, {});
      continue;
    }
    for (const QString& name : namesIn(folder)) {
      const QString path = QDir(folder).filePath(name);
      QString reason;
      switch (entryOf(path, &reason)) {
        case Entry::File:
          if (hasDiscImageName(name)) add(path, {});
          break;
        case Entry::Folder:
          if (isDiscRoot(path)) add(path, {});
          break;
        case Entry::Other:
          // A name with an image suffix that is not a plain file stays on the list with its
          // reason, so the shelf can show why it cannot be read.
          if (hasDiscImageName(name)) add(path, reason);
          break;
      }
    }
  }
  return found;
}

}  // namespace vokt
