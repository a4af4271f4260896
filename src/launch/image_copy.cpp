// SPDX-License-Identifier: GPL-3.0-or-later
#include "launch/image_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "base/disc/disc_image.h"
#include "base/disc/disc_volume.h"
#include "launch/launch_target.h"

namespace vokt {

namespace {

const QByteArray kRecord(kCopyRecord);
constexpr qint64 kRecordLimit = 16 << 20;
// How much of each end of a file is compared when a copy this did not record is checked.
constexpr qint64 kCheckedEnd = 4096;
constexpr qint64 kChunk = 1 << 20;

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool isLink(int folder, const QByteArray& name) {
  struct stat st {};
  return ::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

// A descriptor closed when it goes.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

struct Planned {
  QString inside;  // as the image names it
  qint64 size = 0;
};

// The files that go with `file`: its folder's, and those of its subfolders unless the folder
// is one that many programs share.
std::vector<Planned> plan(const DiscVolume& image, const QString& file) {
  const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
  const QString folder = slash < 0 ? QString() : file.left(slash);
  const bool shared = folder.isEmpty() || folder.compare(kLaunchFolder, Qt::CaseInsensitive) == 0;
  std::vector<Planned> files;
  std::vector<QString> pending{folder};
  while (!pending.empty()) {
    const QString at = pending.back();
    pending.pop_back();
    QStringList names = image.list(at);
    names.sort();
    for (const QString& name : names) {
      const QString inside = at.isEmpty() ? name : at + QLatin1Char('/') + name;
      if (image.kind(inside) == DiscVolume::Kind::Folder) {
        if (!shared) pending.push_back(inside);
        continue;
      }
      const auto opened = image.open(inside);
      files.push_back({inside, opened ? opened->size() : 0});
    }
  }
  return files;
}

class Copier {
 public:
  Copier(const DiscVolume& image, QString launched, QString copyRoot, const CopyOptions& options)
      : image_(image), launched_(std::move(launched)), copyRoot_(std::move(copyRoot)), options_(options) {}

  // Opens the copy folder (not through a link) and reads what this made before.
  bool start() {
    QDir().mkpath(copyRoot_);
    root_ =
        Fd(::open(QFile::encodeName(copyRoot_).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!root_) {
      const int error = errno;
      failure_ = QStringLiteral("Cannot copy %1 out of the disc image: %2")
                     .arg(launched_, isLink(AT_FDCWD, QFile::encodeName(copyRoot_))
                                         ? QStringLiteral("%1 is a symbolic link").arg(copyRoot_)
                                         : QStringLiteral("%1: %2").arg(copyRoot_, systemError(error)));
      return false;
    }
    Fd record(::openat(root_.get(), kRecord.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!record) return true;
    struct stat st {};
    const qint64 size = ::fstat(record.get(), &st) == 0 ? std::min<qint64>(st.st_size, kRecordLimit) : 0;
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 got = 0;
    for (ssize_t n; got < size && (n = ::read(record.get(), bytes.data() + got, size_t(size - got))) > 0;)
      got += n;
    bytes.truncate(got);
    for (const QByteArray& line : bytes.split('\n'))
      if (!line.isEmpty()) recorded_.insert(QString::fromUtf8(line));
    return true;
  }

  // False when the copy must stop (`failure` says why, unless it was cancelled).
  bool copy(const Planned& file, qint64 total) {
    const qsizetype slash = file.inside.lastIndexOf(QLatin1Char('/'));
    const QString name = file.inside.mid(slash + 1);
    Fd folder = openFolder(slash < 0 ? QString() : file.inside.left(slash));
    if (!folder) return false;
    const QByteArray place = QFile::encodeName(name);
    if (kept(folder.get(), place, file)) {
      done_ += file.size;
      return true;
    }
    const auto from = image_.open(file.inside);
    if (!from) return true;  // left out, as a file that cannot be read
    return write(folder.get(), place, file, *from, total);
  }

  bool cancelled() const { return cancelled_; }
  const QString& failure() const { return failure_; }

 private:
  bool fail(const QString& what, int error) {
    failure_ = QStringLiteral("Cannot copy %1 out of the disc image: %2").arg(what, systemError(error));
    return false;
  }

  // The folder of the image's `folder` in the copy, made where missing; never a link.
  Fd openFolder(const QString& folder) {
    Fd at(::dup(root_.get()));
    if (folder.isEmpty()) return at;
    QString path;
    for (const QString& part : folder.split(QLatin1Char('/'))) {
      path = path.isEmpty() ? part : path + QLatin1Char('/') + part;
      const QByteArray name = QFile::encodeName(part);
      if (::mkdirat(at.get(), name.constData(), 0777) != 0 && errno != EEXIST) {
        fail(path, errno);
        return Fd();
      }
      Fd next(::openat(at.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (!next) {
        // A link where a folder goes is refused: what is written below it would land elsewhere.
        const int error = errno;
        if (isLink(at.get(), name))
          failure_ = QStringLiteral("Cannot copy %1 out of the disc image: %2 is a symbolic link")
                         .arg(path, copyRoot_ + QLatin1Char('/') + path);
        else
          fail(path, error);
        return Fd();
      }
      at = std::move(next);
    }
    return at;
  }

  // Whether the copy at the place can stay: a file this made whole, or one that matches.
  bool kept(int folder, const QByteArray& place, const Planned& file) {
    struct stat st {};
    if (::fstatat(folder, place.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      return false;
    if (recorded_.contains(file.inside)) return true;
    if (st.st_size != file.size) return false;
    Fd copy(::openat(folder, place.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    const auto from = image_.open(file.inside);
    if (!copy || !from) return false;
    for (const qint64 at : {qint64(0), std::max<qint64>(0, file.size - kCheckedEnd)}) {
      const qint64 n = std::min(kCheckedEnd, file.size - at);
      QByteArray mine(n, Qt::Uninitialized), theirs(n, Qt::Uninitialized);
      if (::pread(copy.get(), mine.data(), size_t(n), at) != n || from->readAt(at, theirs.data(), n) != n ||
          mine != theirs)
        return false;
    }
    record(file.inside);
    return true;
  }

  void record(const QString& inside) {
    recorded_.insert(inside);
    Fd out(::openat(root_.get(), kRecord.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                    0666));
    const QByteArray line = inside.toUtf8() + '\n';
    // Unrecorded, a whole copy is still kept the next time: it matches the image.
    const ssize_t put = out ? ::write(out.get(), line.constData(), size_t(line.size())) : -1;
    (void)put;
  }

  bool writeAll(int fd, const char* data, qint64 n, int* error) {
    while (n > 0) {
      const ssize_t put = options_.write ? options_.write(fd, data, size_t(n)) : ::write(fd, data, size_t(n));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        *error = put < 0 ? errno : ENOSPC;
        return false;
      }
      data += put;
      n -= put;
    }
    return true;
  }

  bool write(int folder, const QByteArray& place, const Planned& file, DiscFile& from, qint64 total) {
    // A new name of its own in the same folder, made here (never a link or a file there).
    QByteArray temporary;
    Fd out;
    for (int attempt = 0; !out && attempt < 16; ++attempt) {
      temporary = '.' + place.left(64) + ".vokt-" +
                  QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".part";
      out = Fd(::openat(folder, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        0666));
      if (!out && errno != EEXIST) break;
    }
    if (!out) return fail(file.inside, errno);
    const auto drop = [&](int error) {
      out = Fd();
      ::unlinkat(folder, temporary.constData(), 0);
      return error ? fail(file.inside, error) : false;
    };
    QByteArray chunk(kChunk, Qt::Uninitialized);
    qint64 at = 0;
    while (at < file.size) {
      if (options_.progress && !options_.progress(file.inside, done_ + at, total)) {
        cancelled_ = true;
        return drop(0);
      }
      const qint64 got = from.readAt(at, chunk.data(), std::min(kChunk, file.size - at));
      if (got <= 0) {
        drop(0);
        return true;  // left out, as a file that cannot be read
      }
      int error = 0;
      if (!writeAll(out.get(), chunk.constData(), got, &error)) return drop(error);
      at += got;
    }
    // A full disk may only tell when the data reaches it.
    struct stat st {};
    if (::fsync(out.get()) != 0) return drop(errno);
    if (::fstat(out.get(), &st) != 0) return drop(errno);
    if (st.st_size != file.size) return drop(ENOSPC);
    if (::close(out.release()) != 0) return drop(errno);
    if (::renameat(folder, temporary.constData(), folder, place.constData()) != 0) return drop(errno);
    done_ += file.size;
    record(file.inside);
    return true;
  }

  const DiscVolume& image_;
  const QString launched_;
  const QString copyRoot_;
  const CopyOptions& options_;
  Fd root_;
  QSet<QString> recorded_;
  qint64 done_ = 0;
  bool cancelled_ = false;
  QString failure_;
};

}  // namespace

QString imageCopyRoot(const DiscVolume& image) {
  return programCacheFolder() + QLatin1Char('/') + image.imageId();
}

CopyResult copyForLaunch(const DiscVolume& image, const QString& file, const QString& copyRoot,
                         const CopyOptions& options) {
  CopyResult result{copyRoot + QLatin1Char('/') + file, {}, false};
  // The volume refuses names that would climb out; this holds even if one slipped through.
  if (!QDir::cleanPath(result.copy).startsWith(QDir::cleanPath(copyRoot) + QLatin1Char('/')) ||
      image.kind(file) != DiscVolume::Kind::File)
    return result;
  // One copy at a time: two launches from one folder must not write the same files at once.
  static std::mutex copying;
  std::lock_guard lock(copying);
  const std::vector<Planned> files = plan(image, file);
  qint64 total = 0;
  for (const Planned& f : files) total += f.size;
  Copier copier(image, file, copyRoot, options);
  bool going = copier.start();
  for (auto it = files.begin(); going && it != files.end(); ++it) going = copier.copy(*it, total);
  result.failure = copier.failure();
  result.cancelled = copier.cancelled();
  if (going && options.progress) options.progress(file, total, total);
  return result;
}

}  // namespace vokt
