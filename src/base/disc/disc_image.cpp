// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/disc/disc_image.h"

#include <cdio/cdio.h>
#include <cdio/iso9660.h>
#include <cdio/logging.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <deque>
#include <mutex>

namespace vokt {

namespace {

constexpr qint64 kSector = 2048;        // the user data of one sector
constexpr int kMaxDepth = 64;           // deeper than any disc needs, shallow enough for any stack
constexpr int kMaxEntries = 100000;     // a directory tree larger than this is no cover disc
constexpr qint64 kMaxCueSheet = 65536;  // a cue sheet is a few lines

// Where a sector's 2048 bytes lie in the image file.
struct Layout {
  qint64 frame = kSector;  // bytes per sector in the file
  qint64 data = 0;         // where the user data starts in a sector
  bool operator==(const Layout&) const = default;
};

constexpr Layout kCooked{2048, 0};
constexpr Layout kMode1Raw{2352, 16};
constexpr Layout kMode2Raw{2352, 24};  // form 1: sync, header, then an 8-byte subheader

// The image's bytes, read from any thread: pread keeps no shared position.
class ImageData {
 public:
  ImageData(int fd, qint64 bytes, Layout layout) : fd_(fd), layout_(layout), sectors_(bytes / layout.frame) {}
  ~ImageData() { ::close(fd_); }
  ImageData(const ImageData&) = delete;
  ImageData& operator=(const ImageData&) = delete;

  qint64 sectors() const { return sectors_; }
  bool holds(quint32 lsn, quint64 size) const {
    return qint64(lsn) + qint64((size + kSector - 1) / kSector) <= sectors_;
  }

  // Reads `n` bytes from `offset` within the data that starts at sector `lsn`.
  qint64 read(quint32 lsn, qint64 offset, char* out, qint64 n) const {
    qint64 done = 0;
    while (done < n) {
      const qint64 at = offset + done;
      const qint64 sector = lsn + at / kSector;
      const qint64 within = at % kSector;
      // Cooked images hold the data contiguously; raw ones a sector's worth at a time.
      const qint64 run = layout_.frame == kSector ? n - done : std::min(n - done, kSector - within);
      const ssize_t got =
          ::pread(fd_, out + done, size_t(run), sector * layout_.frame + layout_.data + within);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return -1;
      done += got;
    }
    return done;
  }

 private:
  int fd_;
  Layout layout_;
  qint64 sectors_;
};

class ImageFile : public DiscFile {
 public:
  ImageFile(std::shared_ptr<const ImageData> data, quint32 lsn, qint64 size)
      : data_(std::move(data)), lsn_(lsn), size_(size) {}
  qint64 size() const override { return size_; }
  qint64 readAt(qint64 offset, char* out, qint64 n) override {
    if (offset < 0 || n < 0) return -1;
    if (offset >= size_) return 0;
    return data_->read(lsn_, offset, out, std::min(n, size_ - offset));
  }

 private:
  std::shared_ptr<const ImageData> data_;
  quint32 lsn_;
  qint64 size_;
};

struct Entry {
  bool folder = false;
  bool readable = true;
  quint32 lsn = 0;
  qint64 size = 0;
};

class ImageVolume : public DiscVolume {
 public:
  ImageVolume(QString location, QString id, std::shared_ptr<const ImageData> data,
              QHash<QString, Entry> entries, QHash<QString, QStringList> folders)
      : location_(std::move(location)),
        id_(std::move(id)),
        data_(std::move(data)),
        entries_(std::move(entries)),
        folders_(std::move(folders)) {}

  QString location() const override { return location_; }
  bool isImage() const override { return true; }
  QString imageId() const override { return id_; }

  Kind kind(const QString& path) const override {
    const auto it = entries_.find(path);
    if (it == entries_.end()) return Kind::Missing;
    return it->folder ? Kind::Folder : Kind::File;
  }

  QStringList list(const QString& folder) const override { return folders_.value(folder); }

  std::unique_ptr<DiscFile> open(const QString& path) const override {
    const auto it = entries_.find(path);
    if (it == entries_.end() || it->folder || !it->readable) return nullptr;
    return std::make_unique<ImageFile>(data_, it->lsn, it->size);
  }

 private:
  QString location_;
  QString id_;
  std::shared_ptr<const ImageData> data_;
  QHash<QString, Entry> entries_;
  QHash<QString, QStringList> folders_;
};

// --- Cue sheets --------------------------------------------------------------------------

struct CueTrack {
  QString file;
  Layout layout;
};

// The first track of a cue sheet, which must be data starting its file.
std::optional<CueTrack> firstCueTrack(const QByteArray& text, QString* reason) {
  QString file;
  std::optional<Layout> layout;
  const auto fail = [&](const QString& why) -> std::optional<CueTrack> {
    *reason = why;
    return std::nullopt;
  };
  for (const QByteArray& raw : text.split('\n')) {
    const QString line = QString::fromUtf8(raw).simplified();
    const QString keyword = line.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).toUpper();
    const QString rest = line.mid(line.indexOf(QLatin1Char(' ')) + 1).trimmed();
    if (keyword == QLatin1String("FILE")) {
      if (layout) break;  // the first track's file is behind us
      if (rest.startsWith(QLatin1Char('"'))) {
        const qsizetype close = rest.indexOf(QLatin1Char('"'), 1);
        if (close < 0) return fail(QStringLiteral("a FILE line of the cue sheet is not closed"));
        file = rest.mid(1, close - 1);
      } else {
        file = rest.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
      }
    } else if (keyword == QLatin1String("TRACK")) {
      if (layout) break;
      const QString mode = rest.section(QLatin1Char(' '), 1, 1, QString::SectionSkipEmpty).toUpper();
      if (mode == QLatin1String("MODE1/2048"))
        layout = kCooked;
      else if (mode == QLatin1String("MODE1/2352"))
        layout = kMode1Raw;
      else if (mode == QLatin1String("MODE2/2352"))
        layout = kMode2Raw;
      else
        return fail(QStringLiteral("the first track is %1, not MODE1/2048, MODE1/2352 or MODE2/2352 data")
                        .arg(mode.isEmpty() ? QStringLiteral("of no mode") : mode));
      if (file.isEmpty()) return fail(QStringLiteral("the first track has no FILE"));
    } else if (keyword == QLatin1String("INDEX") && layout) {
      const QStringList parts = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
      if (parts.size() == 2 && parts[0].toInt() == 1) {
        static const QRegularExpression zero(QStringLiteral("^0+:0+:0+$"));
        if (!zero.match(parts[1]).hasMatch())
          return fail(QStringLiteral("the data track does not start at the beginning of its file"));
      }
    }
  }
  if (!layout) return fail(QStringLiteral("the cue sheet names no track"));
  return CueTrack{file, *layout};
}

// The file a cue sheet names, looked for beside it: sheets written elsewhere often carry a
// whole path, or another letter case.
std::optional<QString> cueDataFile(const QString& cuePath, const QString& named) {
  QString name = named;
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  name = name.section(QLatin1Char('/'), -1);
  const QDir dir = QFileInfo(cuePath).absoluteDir();
  if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String(".")) return std::nullopt;
  if (QFileInfo(dir.filePath(name)).isFile()) return dir.filePath(name);
  for (const QString& candidate : dir.entryList(QDir::Files))
    if (candidate.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(candidate);
  return std::nullopt;
}

// --- The directory tree ------------------------------------------------------------------

void quietLibrary() {
  static std::once_flag once;
  // Damaged images make the library talk; the reason given to the caller says what matters.
  std::call_once(once, [] { cdio_log_set_handler([](cdio_log_level_t, const char*) {}); });
}

struct ListFreer {
  void operator()(CdioList_t* list) const { iso9660_filelist_free(list); }
};
using List = std::unique_ptr<CdioList_t, ListFreer>;
struct StatFreer {
  void operator()(iso9660_stat_t* stat) const { iso9660_stat_free(stat); }
};
using Stat = std::unique_ptr<iso9660_stat_t, StatFreer>;

// The image's directory as the library reads it: an image in 2048-byte sectors through its
// image reader; a raw one through its cue-sheet reader, as the image reader reads raw folders
// of more than one sector wrongly.
class Directory {
 public:
  virtual ~Directory() = default;
  // Reads the volume descriptors again, taking the extensions of `mask`.
  virtual bool useExtensions(iso_extension_mask_t mask) = 0;
  virtual Stat stat(const char* path) = 0;
  virtual List list(const char* path) = 0;
};

// The library keeps state of its own between calls (its cue-sheet parser's tokens among them),
// so two images' directories read at once, on two threads, can come out short: the library is
// called for one directory at a time, across threads. The files' data is read without it.
std::mutex& libraryCalls() {
  static std::mutex mutex;
  return mutex;
}

class CookedDirectory : public Directory {
 public:
  explicit CookedDirectory(iso9660_t* iso) : iso_(iso) {}
  ~CookedDirectory() override {
    std::lock_guard lock(libraryCalls());
    iso9660_close(iso_);
  }
  bool useExtensions(iso_extension_mask_t mask) override {
    std::lock_guard lock(libraryCalls());
    return iso9660_ifs_read_superblock(iso_, mask);
  }
  Stat stat(const char* path) override {
    std::lock_guard lock(libraryCalls());
    return Stat(iso9660_ifs_stat(iso_, path));
  }
  List list(const char* path) override {
    std::lock_guard lock(libraryCalls());
    return List(iso9660_ifs_readdir(iso_, path));
  }

 private:
  iso9660_t* iso_;
};

class RawDirectory : public Directory {
 public:
  RawDirectory(CdIo_t* cdio, std::unique_ptr<QTemporaryDir> sheet) : cdio_(cdio), sheet_(std::move(sheet)) {}
  ~RawDirectory() override {
    std::lock_guard lock(libraryCalls());
    cdio_destroy(cdio_);
  }
  bool useExtensions(iso_extension_mask_t mask) override {
    std::lock_guard lock(libraryCalls());
    return iso9660_fs_read_superblock(cdio_, mask);
  }
  Stat stat(const char* path) override {
    std::lock_guard lock(libraryCalls());
    return Stat(iso9660_fs_stat(cdio_, path));
  }
  List list(const char* path) override {
    std::lock_guard lock(libraryCalls());
    return List(iso9660_fs_readdir(cdio_, path));
  }

 private:
  CdIo_t* cdio_;
  std::unique_ptr<QTemporaryDir> sheet_;
};

// The cue-sheet reader takes a sheet from a file and the data from the file named after the
// sheet: both go in a private folder, the data as a link to the image, made where one can be:
// the session's runtime folder (kept in memory), the temporary folder, the program's cache.
// The folder goes with the directory, once the tree is read.
std::unique_ptr<QTemporaryDir> sheetFolder(const QString& dataPath, const QByteArray& sheet,
                                           QString* reason) {
  QStringList places;
  if (const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR"); !runtime.isEmpty()) places << runtime;
  // Qt's temporary folder is empty when TMPDIR names none: that folder is the one tried.
  const QString cache = programCacheFolder();
  places << qEnvironmentVariable("TMPDIR", QDir::tempPath()) << cache;
  QStringList tried;
  for (const QString& place : places) {
    if (!QDir::isAbsolutePath(place)) continue;
    if (place == cache) QDir().mkpath(place);
    auto folder = std::make_unique<QTemporaryDir>(place + QStringLiteral("/vokt-XXXXXX"));
    if (!folder->isValid()) {
      tried << QStringLiteral("%1 (%2)").arg(place, folder->errorString());
      continue;
    }
    QFile data(QFileInfo(dataPath).absoluteFilePath());
    if (!data.link(folder->filePath(QStringLiteral("disc.bin")))) {
      tried << QStringLiteral("%1 (%2)").arg(place, data.errorString());
      continue;
    }
    QFile cue(folder->filePath(QStringLiteral("disc.cue")));
    if (!cue.open(QIODevice::WriteOnly) || cue.write(sheet) != sheet.size() || !cue.flush()) {
      tried << QStringLiteral("%1 (%2)").arg(place, cue.errorString());
      continue;
    }
    return folder;
  }
  *reason = QStringLiteral("its raw sectors are read through a cue sheet, and no folder takes one: %1")
                .arg(tried.join(QStringLiteral(", ")));
  return nullptr;
}

std::unique_ptr<Directory> openDirectory(const QString& dataPath, Layout layout, QString* reason) {
  if (layout == kCooked) {
    iso9660_t* iso = nullptr;
    {
      std::lock_guard lock(libraryCalls());
      iso = iso9660_open_ext(QFile::encodeName(dataPath).constData(), ISO_EXTENSION_NONE);
    }
    if (!iso) return nullptr;
    return std::make_unique<CookedDirectory>(iso);
  }
  auto folder = sheetFolder(dataPath,
                            QByteArray("FILE \"disc.bin\" BINARY\n  TRACK 01 ") +
                                (layout == kMode1Raw ? "MODE1" : "MODE2") + "/2352\n    INDEX 01 00:00:00\n",
                            reason);
  if (!folder) return nullptr;
  CdIo_t* cdio = nullptr;
  {
    std::lock_guard lock(libraryCalls());
    cdio = cdio_open_cue(QFile::encodeName(folder->filePath(QStringLiteral("disc.cue"))).constData());
  }
  if (!cdio) return nullptr;
  return std::make_unique<RawDirectory>(cdio, std::move(folder));
}

// The library keeps sector numbers signed; on the image they are unsigned 32-bit.
quint32 sectorOf(const iso9660_stat_t* stat) { return quint32(stat->lsn); }

// Whether the root folder's entries carry Rock Ridge names. A root folder the image does not
// hold is not listed: the library would first allocate the size its record claims.
bool hasRockRidge(Directory& directory, const ImageData& data) {
  const Stat rootStat = directory.stat("/");
  if (!rootStat || !data.holds(sectorOf(rootStat.get()), rootStat->size)) return false;
  List root = directory.list("/");
  if (!root) return false;
  CdioListNode_t* node;
  _CDIO_LIST_FOREACH(node, root.get()) {
    const auto* stat = static_cast<const iso9660_stat_t*>(_cdio_list_node_data(node));
    if (stat->rr.b3_rock == yep) return true;
  }
  return false;
}

// The name a reader sees. Plain ISO 9660 (and some Joliet) names carry a version, and names
// without an extension a dot: "README.;1" is "README".
QString shownName(const char* raw, bool rockRidge) {
  QString name = QString::fromUtf8(raw);
  if (rockRidge) return name;
  static const QRegularExpression version(QStringLiteral(";[0-9]*$"));
  name.remove(version);
  if (name.endsWith(QLatin1Char('.'))) name.chop(1);
  return name;
}

bool refusedName(const QString& name) {
  return name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
         name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'));
}

struct Tree {
  QHash<QString, Entry> entries;
  QHash<QString, QStringList> folders;
};

std::optional<Tree> readTree(Directory& directory, bool rockRidge, const ImageData& data, QString* reason) {
  const auto fail = [&](const QString& why) -> std::optional<Tree> {
    *reason = why;
    return std::nullopt;
  };
  const Stat root = directory.stat("/");
  if (!root) return fail(QStringLiteral("its root folder cannot be read"));
  if (!data.holds(sectorOf(root.get()), root->size))
    return fail(QStringLiteral("the image ends before its root folder"));

  Tree tree;
  tree.entries.insert(QString(), Entry{true, true, sectorOf(root.get()), root->size});
  struct Pending {
    QByteArray raw;  // the path as the library spells it
    QString path;
    quint32 lsn;
    int depth;
  };
  std::deque<Pending> pending{{QByteArrayLiteral("/"), QString(), sectorOf(root.get()), 0}};
  QSet<quint32> seen{sectorOf(root.get())};
  int count = 0;
  while (!pending.empty()) {
    const Pending folder = std::move(pending.front());
    pending.pop_front();
    const List list = directory.list(folder.raw.constData());
    if (!list) {
      if (folder.path.isEmpty()) return fail(QStringLiteral("its root folder cannot be read"));
      continue;  // a folder that cannot be read shows empty
    }
    QStringList& names = tree.folders[folder.path];
    CdioListNode_t* node;
    // The library finds a folder by its name, and of two records of one name always the
    // first: a listing whose own record is elsewhere belongs to that other folder.
    bool another = false;
    _CDIO_LIST_FOREACH(node, list.get()) {
      const auto* stat = static_cast<const iso9660_stat_t*>(_cdio_list_node_data(node));
      if (qstrcmp(stat->filename, ".") == 0 && sectorOf(stat) != folder.lsn) another = true;
    }
    if (another) continue;
    _CDIO_LIST_FOREACH(node, list.get()) {
      const auto* stat = static_cast<const iso9660_stat_t*>(_cdio_list_node_data(node));
      if (qstrcmp(stat->filename, ".") == 0 || qstrcmp(stat->filename, "..") == 0) continue;
      const QString name = shownName(stat->filename, rockRidge);
      if (refusedName(name) || names.contains(name)) continue;
      if (stat->rr.psz_symlink || (stat->rr.b3_rock == yep && S_ISLNK(stat->rr.st_mode))) continue;
      if (++count > kMaxEntries)
        return fail(QStringLiteral("its directory holds more than %1 entries").arg(kMaxEntries));
      const QString path = folder.path.isEmpty() ? name : folder.path + QLatin1Char('/') + name;
      const bool inside = data.holds(sectorOf(stat), stat->size);
      if (stat->type == iso9660_stat_s::_STAT_DIR) {
        if (!inside || folder.depth + 1 > kMaxDepth || seen.contains(sectorOf(stat))) continue;
        seen.insert(sectorOf(stat));
        pending.push_back({folder.raw + (folder.raw.endsWith('/') ? "" : "/") + stat->filename, path,
                           sectorOf(stat), folder.depth + 1});
        tree.entries.insert(path, Entry{true, true, sectorOf(stat), stat->size});
      } else {
        tree.entries.insert(path, Entry{false, inside, sectorOf(stat), stat->size});
      }
      names.append(name);
    }
  }
  return tree;
}

std::shared_ptr<const DiscVolume> openImage(const QString& path, QString* reason) {
  quietLibrary();
  QString dataPath = path;
  std::optional<Layout> layout;
  if (path.endsWith(QLatin1String(".cue"), Qt::CaseInsensitive)) {
    QFile cue(path);
    if (!cue.open(QIODevice::ReadOnly)) {
      *reason = cue.errorString();
      return nullptr;
    }
    if (cue.size() > kMaxCueSheet) {
      *reason = QStringLiteral("a cue sheet of %1 bytes is too long").arg(cue.size());
      return nullptr;
    }
    const auto track = firstCueTrack(cue.readAll(), reason);
    if (!track) return nullptr;
    const auto found = cueDataFile(path, track->file);
    if (!found) {
      *reason = QStringLiteral("its data file %1 is not there").arg(track->file);
      return nullptr;
    }
    dataPath = *found;
    layout = track->layout;
  }

  const QByteArray file = QFile::encodeName(dataPath);
  const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *reason = QString::fromLocal8Bit(strerror(errno));
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    *reason = QStringLiteral("not a regular file");
    return nullptr;
  }
  // The volume descriptor sits at sector 16; its place in the file tells the sector layout.
  QByteArray descriptor;
  for (const Layout candidate : {kCooked, kMode1Raw, kMode2Raw}) {
    if (layout && !(*layout == candidate)) continue;
    QByteArray sector(kSector, '\0');
    if (::pread(fd, sector.data(), kSector, 16 * candidate.frame + candidate.data) == kSector &&
        sector.mid(1, 5) == "CD001") {
      layout = candidate;
      descriptor = sector;
      break;
    }
  }
  if (descriptor.isEmpty()) {
    ::close(fd);
    *reason = QStringLiteral("no ISO 9660 volume found");
    return nullptr;
  }
  const auto data = std::make_shared<const ImageData>(fd, qint64(st.st_size), *layout);

  // Rock Ridge names are the fullest, so the primary tree is read when it carries them; the
  // Joliet tree otherwise, when there is one.
  QString why;
  const auto directory = openDirectory(dataPath, *layout, &why);
  const bool rockRidge =
      directory && directory->useExtensions(ISO_EXTENSION_ROCK_RIDGE) && hasRockRidge(*directory, *data);
  if (!directory || (!rockRidge && !directory->useExtensions(ISO_EXTENSION_ALL))) {
    *reason = why.isEmpty() ? QStringLiteral("its volume descriptors cannot be read") : why;
    return nullptr;
  }
  auto tree = readTree(*directory, rockRidge, *data, reason);
  if (!tree) return nullptr;
  // The volume descriptor (label, dates, size) and the tree (names, places, sizes) name the
  // issue wherever the image lies.
  QCryptographicHash hash(QCryptographicHash::Sha1);
  hash.addData(descriptor);
  QStringList paths = tree->entries.keys();
  paths.sort();
  for (const QString& entry : paths) {
    const Entry& e = tree->entries[entry];
    hash.addData(QStringLiteral("%1|%2|%3\n").arg(entry).arg(e.lsn).arg(e.size).toUtf8());
  }
  const QString id = QString::fromLatin1(hash.result().toHex().left(16));
  return std::make_shared<ImageVolume>(QFileInfo(path).absoluteFilePath(), id, data, std::move(tree->entries),
                                       std::move(tree->folders));
}

}  // namespace

QString programCacheFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/vokt");
}

std::shared_ptr<const DiscVolume> openDiscImage(const QString& path, QString* reason) {
  QString why;
  auto volume = openImage(path, &why);
  if (reason) *reason = why;
  return volume;
}

}  // namespace vokt
