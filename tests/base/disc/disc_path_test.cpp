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

class DiscPathTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    write(QStringLiteral("Engine/Images/Window.bmp"), "window");
    write(QStringLiteral("Engine/Control/Ctr.txt"), "ctr");
    write(QStringLiteral("Database/Control/featur1.txt"), "feature 1");
    // Two names that differ only in case, as a copy from a case-sensitive system can leave.
    write(QStringLiteral("Twins/readme.txt"), "lower");
    write(QStringLiteral("Twins/README.TXT"), "upper");
  }

  void write(const QString& path, const QByteArray& content) {
    const QString full = dir_.filePath(path);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(full).path()));
    QFile file(full);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }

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
      EXPECT_FALSE(resolved.has_value()) << resolved->toStdString();
    }
  }
}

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
  EXPECT_EQ(disc.read(QStringLiteral("ENGINE\\control\\ctr.TXT")), QByteArray("ctr"));
  EXPECT_EQ(disc.read(QStringLiteral("Twins/README.TXT")), QByteArray("upper"));
}

TEST_F(DiscPathTest, ReadOfWhatIsNoFileFailsWithThePathAsWritten) {
  const DiscPaths disc(dir_.path());
  for (const char* path :
       {"Engine\\Images\\Nope.bmp", "nowhere/at/ALL.txt", "Engine\\Images", "", "..\\x.txt"}) {
    SCOPED_TRACE(path);
    try {
      disc.read(QString::fromLatin1(path));
      ADD_FAILURE() << "read";
    } catch (const DiscError& e) {
      EXPECT_EQ(e.text(), QStringLiteral("Cannot open file ") + QString::fromLatin1(path));
    }
  }
}

TEST_F(DiscPathTest, ExistsAndIsFile) {
  const DiscPaths disc(dir_.path());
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
  EXPECT_FALSE(disc.exists(QStringLiteral("Engine\\Images\\New.bmp")));
  write(QStringLiteral("Engine/Images/New.bmp"), "new");
  EXPECT_EQ(disc.read(QStringLiteral("engine\\images\\NEW.BMP")), QByteArray("new"));

  EXPECT_FALSE(disc.exists(QStringLiteral("Exes\\Setup.exe")));
  write(QStringLiteral("Exes/Setup.exe"), "setup");
  EXPECT_TRUE(disc.isFile(QStringLiteral("exes/setup.exe")));
}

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
