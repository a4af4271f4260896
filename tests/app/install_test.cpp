// SPDX-License-Identifier: GPL-3.0-or-later
// The program installed as a packager installs it: `cmake --install` of this build into a
// temporary prefix, the files checked where a desktop looks for them and validated by the
// desktop's own tools; and the Debian package made of it. Checks whose tool is absent skip.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <optional>

namespace {

struct Ran {
  int code = -1;
  QString output;  // standard output and error together
};

Ran run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  Ran result;
  if (!process.waitForFinished(120000)) {
    result.output = QStringLiteral("%1 did not finish: %2").arg(program, process.errorString());
    return result;
  }
  result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.output = QString::fromUtf8(process.readAll());
  return result;
}

const QString kBuild = QStringLiteral(VOKT_BINARY_DIR);
const int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = std::make_unique<QTemporaryDir>();
    install_ = run(QStringLiteral("cmake"),
                   {QStringLiteral("--install"), kBuild, QStringLiteral("--prefix"), prefix_->path()});
  }
  static void TearDownTestSuite() { prefix_.reset(); }
  void SetUp() override { ASSERT_EQ(install_.code, 0) << install_.output.toStdString(); }

  static QString path(const QString& relative) { return prefix_->filePath(relative); }
  // The tool's exit code and what it said, or a skip when it is not installed.
  static std::optional<Ran> validate(const char* tool, QStringList arguments) {
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    if (found.isEmpty()) return std::nullopt;
    return run(found, arguments);
  }

  static std::unique_ptr<QTemporaryDir> prefix_;
  static Ran install_;
};

std::unique_ptr<QTemporaryDir> Installed::prefix_;
Ran Installed::install_;

TEST_F(Installed, EveryFileLandsInItsPlace) {
  const QFileInfo program(path(QStringLiteral("bin/vokt")));
  EXPECT_TRUE(program.isFile() && program.isExecutable());
  for (const char* file :
       {"share/applications/vokt.desktop", "share/metainfo/vokt.metainfo.xml", "share/man/man6/vokt.6"})
    EXPECT_TRUE(QFileInfo(path(QString::fromLatin1(file))).isFile()) << file;

  // Each icon is a picture of its size: a transparent corner round an opaque disc.
  for (int size : kIconSizes) {
    const QString file = path(QStringLiteral("share/icons/hicolor/%1x%1/apps/vokt.png").arg(size));
    const QImage icon(file);
    ASSERT_FALSE(icon.isNull()) << file.toStdString();
    EXPECT_EQ(icon.size(), QSize(size, size));
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << size;
    EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255) << size;
  }
}

// The installed program finds the movie module it loads at the first movie: its check of the
// sample disc opens every movie there without a word.
TEST_F(Installed, TheProgramPlaysMoviesFromItsOwnModule) {
  const QString disc = QStringLiteral(VOKT_SOURCE_DIR "/disc");
  if (!QDir(disc).exists()) GTEST_SKIP() << "no sample disc";
  const Ran check = run(path(QStringLiteral("bin/vokt")), {QStringLiteral("--check"), disc});
  EXPECT_EQ(check.code, 0) << check.output.toStdString();
  EXPECT_FALSE(check.output.contains(QLatin1String("cannot be played"))) << check.output.toStdString();
}

TEST_F(Installed, DesktopEntryIsValidAndOpensFolders) {
  const QString entry = path(QStringLiteral("share/applications/vokt.desktop"));
  const auto result = validate("desktop-file-validate", {entry});
  if (!result) GTEST_SKIP() << "desktop-file-validate is not installed";
  EXPECT_EQ(result->code, 0) << result->output.toStdString();
  // Warnings and hints leave the exit code alone but are printed.
  EXPECT_TRUE(result->output.trimmed().isEmpty()) << result->output.toStdString();

  QFile file(entry);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  for (const char* line :
       {"Exec=vokt %f",
        "MimeType=inode/directory;application/x-cd-image;application/x-iso9660-image;application/x-cue;",
        "Categories=Game;", "Icon=vokt"})
    EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line;
}

// An .iso image is offered to the program: with the entry installed where a reader's own
// programs go, the desktop's lookup (xdg-mime, on its own data folders) names it for the image's
// type as shared-mime-info calls it, and for the older names of images and cue sheets.
TEST_F(Installed, AnImageIsOfferedToTheProgram) {
  const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  const QString update = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
  if (xdgMime.isEmpty() || update.isEmpty())
    GTEST_SKIP() << "xdg-mime or update-desktop-database is not installed";
  QTemporaryDir home;
  const QString apps = home.filePath(QStringLiteral("share/applications"));
  ASSERT_TRUE(QDir().mkpath(apps));
  ASSERT_TRUE(QFile::copy(path(QStringLiteral("share/applications/vokt.desktop")),
                          apps + QStringLiteral("/vokt.desktop")));
  ASSERT_EQ(run(update, {apps}).code, 0);
  // The start of an ISO 9660 image: its first volume descriptor after 16 empty sectors.
  QByteArray iso(17 * 2048, '\0');
  iso.replace(16 * 2048, 6,
              "\x01"
              "CD001");
  QFile isoFile(home.filePath(QStringLiteral("issue.iso")));
  ASSERT_TRUE(isoFile.open(QIODevice::WriteOnly) && isoFile.write(iso) == iso.size());
  isoFile.close();
  QProcess lookup;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("share")));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/share"));
  for (const char* name :
       {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
    env.remove(QString::fromLatin1(name));
  lookup.setProcessEnvironment(env);
  const auto ask = [&](const QStringList& arguments) {
    lookup.start(xdgMime, arguments);
    lookup.waitForFinished(30000);
    return QString::fromUtf8(lookup.readAllStandardOutput()).trimmed();
  };
  // What the desktop takes the file for.
  const QString type =
      ask({QStringLiteral("query"), QStringLiteral("filetype"), home.filePath(QStringLiteral("issue.iso"))});
  EXPECT_FALSE(type.isEmpty());
  for (const QString& mime : {type, QStringLiteral("application/x-iso9660-image"),
                              QStringLiteral("application/x-cd-image"), QStringLiteral("application/x-cue")})
    EXPECT_EQ(ask({QStringLiteral("query"), QStringLiteral("default"), mime}), QStringLiteral("vokt.desktop"))
        << mime.toStdString();
}

// The licence travels with the program: a machine-readable copyright file naming
// GPL-3.0-or-later, and the same licence in the metadata software centres show.
TEST_F(Installed, TheLicenceIsNamedWhereDistributionsLook) {
  QFile copyright(path(QStringLiteral("share/doc/vokt/copyright")));
  ASSERT_TRUE(copyright.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(copyright.readAll());
  EXPECT_TRUE(text.startsWith(
      QLatin1String("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")));
  EXPECT_TRUE(text.contains(QLatin1String("\nLicense: GPL-3.0-or-later\n"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QLatin1String("/usr/share/common-licenses/GPL-3")));

  QFile metadata(path(QStringLiteral("share/metainfo/vokt.metainfo.xml")));
  ASSERT_TRUE(metadata.open(QIODevice::ReadOnly));
  const QByteArray info = metadata.readAll();
  EXPECT_TRUE(info.contains("<project_license>GPL-3.0-or-later</project_license>"));
  // The types it opens, as the desktop entry declares them.
  for (const char* type :
       {"inode/directory", "application/x-cd-image", "application/x-iso9660-image", "application/x-cue"})
    EXPECT_TRUE(info.contains(QByteArray("<mediatype>") + type + "</mediatype>")) << type;
}

TEST_F(Installed, MetadataIsValid) {
  const auto result = validate("appstreamcli", {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                                path(QStringLiteral("share/metainfo/vokt.metainfo.xml"))});
  if (!result) GTEST_SKIP() << "appstreamcli is not installed";
  EXPECT_EQ(result->code, 0) << result->output.toStdString();
}

TEST_F(Installed, ManPageFormatsWithoutWarnings) {
  const auto result = validate("groff", {QStringLiteral("-man"), QStringLiteral("-ww"), QStringLiteral("-z"),
                                         path(QStringLiteral("share/man/man6/vokt.6"))});
  if (!result) GTEST_SKIP() << "groff is not installed";
  EXPECT_EQ(result->code, 0);
  EXPECT_TRUE(result->output.trimmed().isEmpty()) << result->output.toStdString();
}

// The package depends on the Debian package of every library the program links against, as
// dpkg knows them here, and on the fonts its panels are laid out for.
TEST(DebianPackage, DependsOnWhatTheProgramLinks) {
  for (const char* tool : {"cpack", "dpkg-deb", "dpkg-shlibdeps", "dpkg", "objdump", "file"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      GTEST_SKIP() << tool << " is not installed";
  QTemporaryDir out;
  const Ran pack = run(QStringLiteral("cpack"),
                       {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), out.path(),
                        QStringLiteral("--config"), kBuild + QStringLiteral("/CPackConfig.cmake")});
  ASSERT_EQ(pack.code, 0) << pack.output.toStdString();
  const QStringList debs = QDir(out.path()).entryList({QStringLiteral("vokt_*.deb")}, QDir::Files);
  ASSERT_EQ(debs.size(), 1) << pack.output.toStdString();
  const QString deb = out.filePath(debs.front());

  const Ran depends = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Depends")});
  ASSERT_EQ(depends.code, 0) << depends.output.toStdString();
  QStringList dependsOn;
  for (const QString& item : depends.output.split(QLatin1Char(',')))
    dependsOn << item.trimmed().section(QLatin1Char(' '), 0, 0);

  for (const char* fonts : {"fonts-dejavu-core", "fonts-dejavu-extra"})
    EXPECT_TRUE(dependsOn.contains(QString::fromLatin1(fonts))) << fonts;
  const Ran dynamic =
      run(QStringLiteral("objdump"), {QStringLiteral("-p"), kBuild + QStringLiteral("/vokt")});
  int libraries = 0;
  for (const QString& line : dynamic.output.split(QLatin1Char('\n'))) {
    const QStringList words = line.simplified().split(QLatin1Char(' '));
    if (words.size() != 2 || words[0] != QLatin1String("NEEDED")) continue;
    // One line per file, e.g. "libc6:amd64: /lib/x86_64-linux-gnu/libc.so.6"; a library found
    // for other architectures too has further owners, any of which may be the one depended on.
    const Ran owner = run(QStringLiteral("dpkg"), {QStringLiteral("-S"), QStringLiteral("*/") + words[1]});
    if (owner.code != 0) continue;
    ++libraries;
    QStringList owners;
    for (const QString& found : owner.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      for (const QString& package : found.section(QStringLiteral(": "), 0, 0).split(QStringLiteral(", ")))
        owners << package.section(QLatin1Char(':'), 0, 0).trimmed();
    const bool dependedOn = std::any_of(owners.begin(), owners.end(),
                                        [&](const QString& package) { return dependsOn.contains(package); });
    EXPECT_TRUE(dependedOn) << words[1].toStdString() << " (" << owners.join(QLatin1Char(' ')).toStdString()
                            << ") not in " << depends.output.toStdString();
  }
  EXPECT_GE(libraries, 6) << dynamic.output.toStdString();

  const Ran contents = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb});
  for (const char* file :
       {"./usr/bin/vokt", "./usr/share/applications/vokt.desktop", "./usr/share/metainfo/vokt.metainfo.xml",
        "./usr/share/man/man6/vokt.6.gz", "./usr/share/icons/hicolor/256x256/apps/vokt.png",
        "./usr/share/doc/vokt/copyright", "./usr/share/doc/vokt/changelog.gz"})
    EXPECT_TRUE(contents.output.contains(QString::fromLatin1(file))) << file;

  // A program with a private module and no public library: no maintainer scripts (CPack's
  // ldconfig calls), and the section of what it is, not of the games it starts.
  const Ran control = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-I"), deb});
  for (const char* script : {"postinst", "postrm"})
    EXPECT_FALSE(control.output.contains(QString::fromLatin1(script))) << control.output.toStdString();
  const Ran section = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Section")});
  EXPECT_EQ(section.output.trimmed(), QStringLiteral("misc"));
}

// The package passes lintian with neither errors nor warnings (scripts/check-package).
TEST(DebianPackage, LintianFindsNothing) {
  for (const char* tool : {"cpack", "lintian"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      GTEST_SKIP() << tool << " is not installed";
  QProcess check;
  check.setProcessChannelMode(QProcess::MergedChannels);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("VOKT_BUILD_DIR"), kBuild);
  check.setProcessEnvironment(env);
  check.start(QStringLiteral(VOKT_SOURCE_DIR "/scripts/check-package"), {});
  ASSERT_TRUE(check.waitForFinished(300000));
  EXPECT_EQ(check.exitCode(), 0) << check.readAll().toStdString();
}

}  // namespace
