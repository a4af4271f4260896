// SPDX-License-Identifier: GPL-3.0-or-later
// Disc paths resolve as they did on the file systems the discs were made for: either
// separator, any letter case, and never above the root.
#include "base/disc/disc_path.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "base/error_report.h"

namespace vokt {
namespace {

// A real folder in which disc paths are resolved, including two names that differ only in case.
class DiscPathTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    write(QStringLiteral("Engine/Images/Window.bmp"), "window");
    write(QStringLiteral("Engine/Control/Ctr.txt"), "ctr");
    write(QStringLiteral("Database/Control/featur1.txt"), "feature 1");
    // Two names that differ only in case, as a copy from a case-sensitive system can leave.
    write(QStringLiteral("Twins/readme.txt"), "lower");
    // Holding both twins needs a case-sensitive file system; otherwise this write replaces the
    // first.
    write(QStringLiteral("Twins/README.TXT"), "upper");
  }

  // Makes the parent folders first. A failed assertion here returns only from this helper, not
  // from the test.
  void write(const QString& path, const QByteArray& content) {
    const QString full = dir_.filePath(path);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(full).path()));
    QFile file(full);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }

  // Gives the absolute path resolve is expected to return; the empty path stands for the root
  // folder itself.
  QString real(const QString& relative) const {
    return relative.isEmpty() ? QDir(dir_.path()).absolutePath()
                              : QDir(dir_.path()).absoluteFilePath(relative);
  }

  QTemporaryDir dir_;
};

struct ResolveCase {
  const char* discPath;
  const char* expected;  // relative to the root; nullptr: nothing there
};

TEST_F(DiscPathTest, ResolvesTableOfPaths) {
  // Covers both separators, mixed case, doubled and trailing separators, "." and "..", ".."
  // clamped at the root, exact-case twins, and misses, including a path through a file and a
  // prefix of a name.
  const ResolveCase cases[] = {
      {"Engine\\Images\\Window.bmp", "Engine/Images/Window.bmp"},
      {"Engine/Images/Window.bmp", "Engine/Images/Window.bmp"},
      {"engine\\images\\window.bmp", "Engine/Images/Window.bmp"},
      {"ENGINE/iMaGeS\\WINDOW.BMP", "Engine/Images/Window.bmp"},
      {"database/control/featur1.txt", "Database/Control/featur1.txt"},
      {"\\Engine\\Control\\Ctr.txt", "Engine/Control/Ctr.txt"},
      {"Engine\\\\Control//Ctr.txt", "Engine/Control/Ctr.txt"},
      {"Engine\\Control\\", "Engine/Control"},
      {".\\Engine\\.\\Control\\Ctr.txt", "Engine/Control/Ctr.txt"},
      {"Engine\\Images\\..\\Control\\Ctr.txt", "Engine/Control/Ctr.txt"},
      // ".." applies to the names as written: a missing folder before it is no obstacle.
      {"Engine\\Missing\\..\\Images\\Window.bmp", "Engine/Images/Window.bmp"},
      {"Engine\\Images\\..\\..\\Database\\Control\\featur1.txt", "Database/Control/featur1.txt"},
      // ".." at the root stays at the root.
      {"..\\Engine\\Control\\Ctr.txt", "Engine/Control/Ctr.txt"},
      {"..\\..\\..\\Engine\\Control\\Ctr.txt", "Engine/Control/Ctr.txt"},
      {"Engine\\..\\..\\..\\Engine\\Control\\Ctr.txt", "Engine/Control/Ctr.txt"},
      {"..", ""},
      {"", ""},
      // Exact case wins over a match ignoring case.
      {"Twins\\readme.txt", "Twins/readme.txt"},
      {"Twins\\README.TXT", "Twins/README.TXT"},
      {"Engine\\Images\\Missing.bmp", nullptr},
      {"Nowhere\\Window.bmp", nullptr},
      {"Engine\\Images\\Window.bmp\\more", nullptr},
      {"Engine\\Images\\Window.bm", nullptr},
  };
  const DiscPaths disc(dir_.path());
  for (const ResolveCase& c : cases) {
    SCOPED_TRACE(c.discPath);
    const std::optional<QString> resolved = disc.resolve(QString::fromLatin1(c.discPath));
    if (c.expected) {
      ASSERT_TRUE(resolved.has_value());
      EXPECT_EQ(*resolved, real(QString::fromLatin1(c.expected)));
    } else {
      // The message is built only when the check fails, that is when resolved holds a value, so
      // the dereference is reached only then.
      EXPECT_FALSE(resolved.has_value()) << resolved->toStdString();
    }
  }
}

// With no exact match among case twins, either twin is accepted; which one is found is not fixed.
TEST_F(DiscPathTest, CaseOnlyTwinFoundIgnoringCaseIsOneOfThem) {
  const DiscPaths disc(dir_.path());
  const auto resolved = disc.resolve(QStringLiteral("twins\\ReadMe.Txt"));
  ASSERT_TRUE(resolved.has_value());
  EXPECT_TRUE(*resolved == real(QStringLiteral("Twins/readme.txt")) ||
              *resolved == real(QStringLiteral("Twins/README.TXT")))
      << resolved->toStdString();
}

TEST_F(DiscPathTest, ReadGivesTheContent) {
  const DiscPaths disc(dir_.path());
  // Mixed case finds the file; the exact name picks the upper-case twin over the lower-case one.
  EXPECT_EQ(disc.read(QStringLiteral("ENGINE\\control\\ctr.TXT")), QByteArray("ctr"));
  EXPECT_EQ(disc.read(QStringLiteral("Twins/README.TXT")), QByteArray("upper"));
}

TEST_F(DiscPathTest, ReadOfWhatIsNoFileFailsWithThePathAsWritten) {
  const DiscPaths disc(dir_.path());
  // A missing file, a missing folder, a folder, the empty path and a climb above the root all fail
  // the same way.
  for (const char* path :
       {"Engine\\Images\\Nope.bmp", "nowhere/at/ALL.txt", "Engine\\Images", "", "..\\x.txt"}) {
    SCOPED_TRACE(path);
    try {
      disc.read(QString::fromLatin1(path));
      // Reached only if read returned instead of throwing.
      ADD_FAILURE() << "read";
    } catch (const DiscError& e) {
      // The text carries the path exactly as written, not as resolved.
      EXPECT_EQ(e.text(), QStringLiteral("Cannot open file ") + QString::fromLatin1(path));
    }
  }
}

// Links on a disc folder are followed only while they stay on the disc.
TEST(DiscPathLinks, ALinkThatLeavesTheRootIsMissing) {
  QTemporaryDir dir;
  const QString root = dir.filePath(QStringLiteral("disc"));
  const QString outside = dir.filePath(QStringLiteral("outside"));
  for (const QString& file :
       {root + QStringLiteral("/Exes/Game/real.txt"), outside + QStringLiteral("/secret.txt"),
        outside + QStringLiteral("/Folder/inner.txt")}) {
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  struct Case {
    const char* link;  // below the root
    QString target;
    bool onDisc;
  };
  // onDisc is true only where the link's target lies inside the root and exists; "parent" leads to
  // the root itself.
  const Case cases[] = {
      {"Exes/secret.txt", outside + QStringLiteral("/secret.txt"), false},  // absolute, out
      {"Exes/up.txt", QStringLiteral("../../outside/secret.txt"), false},   // relative, up past the root
      {"Exes/Folder", outside + QStringLiteral("/Folder"), false},          // a folder outside
      {"Exes/root", QStringLiteral("/"), false},
      {"Exes/parent", QStringLiteral(".."), true},  // the root itself
      {"Exes/dangling.txt", QStringLiteral("nowhere.txt"), false},
      {"Exes/same.txt", QStringLiteral("Game/real.txt"), true},  // stays on the disc
      {"Exes/Linked", QStringLiteral("Game"), true},
      {"Exes/chain.txt", QStringLiteral("secret.txt"), false},  // through a link that leaves
  };
  // Made after the files so every target that should exist does; chain.txt points at secret.txt,
  // itself a link that leaves.
  for (const Case& c : cases)
    ASSERT_TRUE(QFile::link(c.target, root + QLatin1Char('/') + QString::fromLatin1(c.link))) << c.link;
  const DiscPaths disc(root);
  // Listed once, after every link exists.
  const QStringList listed = disc.volume().list(QStringLiteral("Exes"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    const QString name = QString::fromLatin1(c.link);
    EXPECT_EQ(disc.exists(name), c.onDisc);
    // mid(5) drops the "Exes/" prefix to leave the entry's own name.
    EXPECT_EQ(listed.contains(name.mid(5)), c.onDisc);
    EXPECT_EQ(disc.volume().kind(name) != DiscVolume::Kind::Missing, c.onDisc);
    // Listing a link as a folder gives entries only when it leads to a folder on the disc:
    // "Exes/Linked/" lists real.txt, "Exes/parent/" the root, while .txt links and links that
    // leave give nothing.
    EXPECT_EQ(disc.volume().list(name + QStringLiteral("/")).isEmpty(),
              !c.onDisc || name.endsWith(QLatin1String(".txt")));
  }
  for (const char* path : {"Exes/secret.txt", "Exes/up.txt", "Exes/Folder/inner.txt", "Exes/chain.txt"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(disc.volume().open(QString::fromLatin1(path)), nullptr);
    EXPECT_THROW(disc.read(QString::fromLatin1(path)), DiscError);
  }
  // The folder link is followed ignoring case: exes/linked reaches Exes/Game.
  EXPECT_EQ(disc.read(QStringLiteral("exes/linked/REAL.TXT")), "x");
  // The root may itself be reached through a link: that is where the disc is.
  ASSERT_TRUE(QFile::link(root, dir.filePath(QStringLiteral("mounted"))));
  // A root reached through a link is where the disc is; links inside are still judged against it.
  const DiscPaths linked(dir.filePath(QStringLiteral("mounted")));
  EXPECT_EQ(linked.read(QStringLiteral("Exes/same.txt")), "x");
  EXPECT_FALSE(linked.exists(QStringLiteral("Exes/secret.txt")));
}

// A volume of one file that claims any size and counts the reads asked of it.
class ClaimingVolume : public DiscVolume {
 public:
  explicit ClaimingVolume(qint64 size) : size_(size) {}
  QString location() const override { return QStringLiteral("/claimed"); }
  bool isImage() const override { return true; }
  // Only the exact upper-case name exists, so a lookup of big.bmp has to match it ignoring case.
  Kind kind(const QString& path) const override {
    return path == QLatin1String("BIG.BMP") ? Kind::File : Kind::Missing;
  }
  QStringList list(const QString& folder) const override {
    return folder.isEmpty() ? QStringList{QStringLiteral("BIG.BMP")} : QStringList();
  }
  // The file reports whatever size was claimed but never gives a byte, counting each read.
  std::unique_ptr<DiscFile> open(const QString& path) const override {
    if (path != QLatin1String("BIG.BMP")) return nullptr;
    struct Claimed : DiscFile {
      Claimed(qint64 size, int* reads) : size_(size), reads_(reads) {}
      qint64 size() const override { return size_; }
      qint64 readAt(qint64, char*, qint64) override {
        ++*reads_;
        return 0;
      }
      qint64 size_;
      int* reads_;
    };
    // The file holds a pointer into this volume, so it must not outlive it.
    return std::make_unique<Claimed>(size_, &reads);
  }
  // Mutable so the const open can count reads.
  mutable int reads = 0;

 private:
  qint64 size_;
};

// The limit holds before anything is read or held: a file that claims more is refused at once.
TEST(DiscPathRead, AFileLargerThanTheLimitIsRefusedUnread) {
  struct Case {
    qint64 size;
    bool refused;
  };
  // Ten bytes, one byte past the limit, and 2^40 bytes.
  for (const Case c : {Case{10, false}, Case{kMaxWholeFile + 1, true}, Case{qint64(1) << 40, true}}) {
    SCOPED_TRACE(c.size);
    const auto volume = std::make_shared<ClaimingVolume>(c.size);
    const DiscPaths disc(volume);
    try {
      disc.read(QStringLiteral("big.bmp"));
      EXPECT_FALSE(c.refused);
      // For the small file a read has to be tried, even though none gives any bytes.
      EXPECT_GT(volume->reads, 0);
    } catch (const DiscError& e) {
      EXPECT_TRUE(c.refused);
      // The size is given in whole MB: 2^40 >> 20 is 1048576.
      EXPECT_EQ(
          e.text(),
          QStringLiteral("Cannot open file big.bmp: at %1 MB it is larger than the 128 MB a file may take")
              .arg(c.size >> 20));
      // The refusal comes from the claimed size alone, before any read.
      EXPECT_EQ(volume->reads, 0);
    }
    // readWhole on the file itself keeps the same limit: nothing for a file over it, a value for
    // ten bytes.
    EXPECT_EQ(readWhole(*volume->open(QStringLiteral("BIG.BMP"))).has_value(), !c.refused);
  }
}

TEST_F(DiscPathTest, ExistsAndIsFile) {
  const DiscPaths disc(dir_.path());
  // A folder exists but is not a file.
  EXPECT_TRUE(disc.exists(QStringLiteral("engine\\images")));
  EXPECT_FALSE(disc.isFile(QStringLiteral("engine\\images")));
  EXPECT_TRUE(disc.isFile(QStringLiteral("engine\\images\\window.bmp")));
  EXPECT_FALSE(disc.exists(QStringLiteral("engine\\images\\door.bmp")));
  EXPECT_FALSE(disc.isFile(QStringLiteral("engine\\images\\door.bmp")));
}

// Folder listings are cached; a file made after the folder was first listed is still found,
// also under another letter case, and so is a new folder.
TEST_F(DiscPathTest, FileAddedAfterTheFirstLookupIsFound) {
  const DiscPaths disc(dir_.path());
  // The first lookup lists Engine/Images before New.bmp exists; finding it later, under other
  // case, shows a miss looks at the folder again rather than trusting the earlier listing.
  EXPECT_FALSE(disc.exists(QStringLiteral("Engine\\Images\\New.bmp")));
  write(QStringLiteral("Engine/Images/New.bmp"), "new");
  EXPECT_EQ(disc.read(QStringLiteral("engine\\images\\NEW.BMP")), QByteArray("new"));

  // Here the folder itself is new, not just a file in it.
  EXPECT_FALSE(disc.exists(QStringLiteral("Exes\\Setup.exe")));
  write(QStringLiteral("Exes/Setup.exe"), "setup");
  EXPECT_TRUE(disc.isFile(QStringLiteral("exes/setup.exe")));
}

// bestEffort matches each part that exists to its real case and keeps the rest as written, with
// "." dropped and ".." clamped at the root.
TEST_F(DiscPathTest, BestEffortResolvesWhatExistsAndKeepsTheRestAsWritten) {
  const DiscPaths disc(dir_.path());
  struct Case {
    const char* discPath;
    const char* expected;
  };
  const Case cases[] = {
      {"engine\\images\\window.bmp", "Engine/Images/Window.bmp"},
      {"engine\\images\\Missing\\X.bmp", "Engine/Images/Missing/X.bmp"},
      {"Exes/Demo/Setup.exe", "Exes/Demo/Setup.exe"},
      {"..\\..\\ENGINE\\.\\Control\\new.txt", "Engine/Control/new.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.discPath);
    EXPECT_EQ(disc.bestEffort(QString::fromLatin1(c.discPath)), real(QString::fromLatin1(c.expected)));
  }
}

// A relative root is made absolute at construction: the current folder is restored before any use,
// so reads succeed only if the root was fixed then.
TEST_F(DiscPathTest, RootIsAbsolute) {
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir_.path()));
  const DiscPaths disc(QStringLiteral("Engine"));
  QDir::setCurrent(previous);
  EXPECT_EQ(disc.root(), real(QStringLiteral("Engine")));
  EXPECT_EQ(disc.read(QStringLiteral("control\\ctr.txt")), QByteArray("ctr"));
}

}  // namespace
}  // namespace vokt
