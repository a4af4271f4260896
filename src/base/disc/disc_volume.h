// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a disc holds, wherever it lies: a folder (an extracted or mounted disc) or a disc image
// read in place. Names here are the disc's own, joined with '/', relative to its root ("" is
// the root); finding them from what the disc's files write is the resolver's job
// (disc_path.h). Every reader of disc content goes through a volume.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace vokt {

// One file of a disc, read at any place. A file object is used by one thread at a time;
// different files of one volume may be read from different threads at once.
class DiscFile {
 public:
  virtual ~DiscFile() = default;
  virtual qint64 size() const = 0;
  // Reads up to `n` bytes from `offset` into `data`: the count read (short only at the end of
  // the file), or -1 when the bytes cannot be read.
  virtual qint64 readAt(qint64 offset, char* data, qint64 n) = 0;
};

// The most of one file that is read whole into memory: far more than any control file,
// picture (4096 x 4096 at 32 bits is 64 MB) or advert of a cover disc.
constexpr qint64 kMaxWholeFile = qint64(128) << 20;

// The whole content, or nothing when some of it cannot be read or it is larger than
// kMaxWholeFile (then nothing of it is read).
std::optional<QByteArray> readWhole(DiscFile& file);

class DiscVolume {
 public:
  enum class Kind { Missing, File, Folder };

  virtual ~DiscVolume() = default;
  // The volume's own place: the folder, or the image file.
  virtual QString location() const = 0;
  virtual bool isImage() const = 0;
  // For an image, a short name of its content, the same wherever the image lies; empty for a
  // folder.
  virtual QString imageId() const { return {}; }
  virtual Kind kind(const QString& path) const = 0;
  // The names in a folder, in no particular order; empty for anything else.
  virtual QStringList list(const QString& folder) const = 0;
  // Null when `path` is no file or cannot be opened.
  virtual std::unique_ptr<DiscFile> open(const QString& path) const = 0;
};

// The folder `root` as a disc. A symbolic link in it whose target leaves the root is missing.
std::shared_ptr<const DiscVolume> folderVolume(const QString& root);

// A file that lies on no disc, read the same way; null when it cannot be opened.
std::unique_ptr<DiscFile> openLocalFile(const QString& path);

// A folder, or a disc image (see disc_image.h). Null, with the reason in `reason`, when `path`
// is neither. Opening the same image again while it is open shares its directory tree.
std::shared_ptr<const DiscVolume> openVolume(const QString& path, QString* reason = nullptr);

// A sequential, read-only device over a disc file, for readers that want one (Qt's picture
// and animation readers).
class DiscFileDevice : public QIODevice {
 public:
  explicit DiscFileDevice(std::unique_ptr<DiscFile> file, QObject* parent = nullptr);
  bool isSequential() const override { return false; }
  qint64 size() const override { return file_->size(); }

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  std::unique_ptr<DiscFile> file_;
};

}  // namespace vokt
