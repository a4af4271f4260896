// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/disc/disc_volume.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <mutex>

#include "base/disc/disc_image.h"

namespace vokt {

namespace {

class FolderFile : public DiscFile {
 public:
  explicit FolderFile(const QString& path) : file_(path) {}
  bool open() { return file_.open(QIODevice::ReadOnly); }
  qint64 size() const override { return file_.size(); }
  qint64 readAt(qint64 offset, char* data, qint64 n) override {
    if (offset < 0 || n < 0) return -1;
    if (!file_.seek(offset)) return offset >= file_.size() ? 0 : -1;
    return file_.read(data, n);
  }

 private:
  QFile file_;
};

// A folder's symbolic links are followed only as far as they stay on the disc: one that leads
// out of the root (to an absolute place, or up past it) is no part of the disc and is missing.
class FolderVolume : public DiscVolume {
 public:
  explicit FolderVolume(const QString& root)
      : root_(QDir(root).absolutePath()), canonicalRoot_(QFileInfo(root_).canonicalFilePath()) {}

  QString location() const override { return root_; }
  bool isImage() const override { return false; }

  Kind kind(const QString& path) const override {
    const QFileInfo info(real(path));
    if (!onDisc(info)) return Kind::Missing;
    if (info.isDir()) return Kind::Folder;
    return info.exists() ? Kind::File : Kind::Missing;
  }

  QStringList list(const QString& folder) const override {
    const QFileInfo at(real(folder));
    if (!onDisc(at)) return {};
    QStringList names;
    for (const QFileInfo& entry :
         QDir(at.filePath())
             .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                            QDir::Name))
      if (!entry.isSymLink() || onDisc(entry)) names.append(entry.fileName());
    return names;
  }

  std::unique_ptr<DiscFile> open(const QString& path) const override {
    const QFileInfo info(real(path));
    return onDisc(info) ? openLocalFile(info.filePath()) : nullptr;
  }

 private:
  QString real(const QString& path) const { return path.isEmpty() ? root_ : root_ + QLatin1Char('/') + path; }

  // Whether what `info` names, with every link on the way followed, lies at or below the root.
  bool onDisc(const QFileInfo& info) const {
    // A root made after the volume is found when it is there.
    const QString root = canonicalRoot_.isEmpty() ? QFileInfo(root_).canonicalFilePath() : canonicalRoot_;
    const QString canonical = info.canonicalFilePath();
    if (root.isEmpty() || canonical.isEmpty()) return false;
    return canonical == root ||
           canonical.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
  }

  QString root_;
  QString canonicalRoot_;
};

}  // namespace

std::optional<QByteArray> readWhole(DiscFile& file) {
  const qint64 size = file.size();
  if (size < 0 || size > kMaxWholeFile) return std::nullopt;
  QByteArray bytes(qsizetype(size), Qt::Uninitialized);
  qint64 done = 0;
  while (done < size) {
    const qint64 got = file.readAt(done, bytes.data() + done, size - done);
    if (got < 0) return std::nullopt;
    if (got == 0) break;  // a folder's file that shrank under us: what there is
    done += got;
  }
  bytes.truncate(qsizetype(done));
  return bytes;
}

std::unique_ptr<DiscFile> openLocalFile(const QString& path) {
  if (!QFileInfo(path).isFile()) return nullptr;
  auto file = std::make_unique<FolderFile>(path);
  if (!file->open()) return nullptr;
  return file;
}

std::shared_ptr<const DiscVolume> folderVolume(const QString& root) {
  return std::make_shared<FolderVolume>(root);
}

std::shared_ptr<const DiscVolume> openVolume(const QString& path, QString* reason) {
  const QFileInfo info(path);
  if (info.isDir()) return folderVolume(path);
  if (!info.exists()) {
    if (reason) *reason = QStringLiteral("no such file or folder");
    return nullptr;
  }
  // Every reader of an image (the program, its prefetch, a check) shares one directory tree
  // while any of them holds it.
  static std::mutex mutex;
  static QHash<QString, std::weak_ptr<const DiscVolume>> open;
  const QString key = info.absoluteFilePath() + QLatin1Char('|') + QString::number(info.size()) +
                      QLatin1Char('|') + QString::number(info.lastModified().toMSecsSinceEpoch());
  std::lock_guard lock(mutex);
  if (auto shared = open.value(key).lock()) return shared;
  auto volume = openDiscImage(path, reason);
  if (volume) open.insert(key, volume);
  return volume;
}

DiscFileDevice::DiscFileDevice(std::unique_ptr<DiscFile> file, QObject* parent)
    : QIODevice(parent), file_(std::move(file)) {
  // Unbuffered, so the device's position is the file's.
  QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 DiscFileDevice::readData(char* data, qint64 maxSize) { return file_->readAt(pos(), data, maxSize); }

}  // namespace vokt
