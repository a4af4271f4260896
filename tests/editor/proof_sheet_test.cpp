// SPDX-License-Identifier: GPL-3.0-or-later
// The proof sheet: every feature of the sample disc, the disc's own texts shown as text, each
// problem at its feature, and a page a real browser draws with the thumbnails in it.

#include "editor/proof_sheet.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <filesystem>

#include "base/disc/disc_path.h"
#include "base/picture/bitmap.h"
#include "control/control_list.h"

namespace vokt {
namespace {

const QString kSampleDisc = QStringLiteral(VOKT_SOURCE_DIR "/disc");

QString html(const ProofSheet& sheet) { return QString::fromUtf8(sheet.html); }

// The part of the page about feature n (up to the next feature or the adverts).
QString featurePart(const QString& page, int n) {
  // The search text ends in the closing quote, so looking for feature 1 never stops at
  // "feature-10" or any longer number. An empty result marks a feature the page does not have.
  const qsizetype begin = page.indexOf(QStringLiteral("id=\"feature-%1\"").arg(n));
  if (begin < 0) return {};
  // The search starts at begin, so only a marker after this feature can end the part. The last
  // feature ends at the adverts section instead.
  qsizetype end = page.indexOf(QStringLiteral("id=\"feature-%1\"").arg(n + 1), begin);
  if (end < 0) end = page.indexOf(QStringLiteral("id=\"adverts\""), begin);
  return page.mid(begin, end - begin);
}

// A copy of the sample disc to damage.
struct DiscCopy {
  // Copies the sample disc's contents into the empty temporary folder, so each test damages its
  // own copy and never the sample disc itself.
  DiscCopy() {
    std::filesystem::copy(kSampleDisc.toStdString(), dir.path().toStdString(),
                          std::filesystem::copy_options::recursive);
  }
  // Replaces the value of one key in a control file, which is the line after the line equal to
  // key. Lines are split and joined on CRLF, so the other lines keep their line ends.
  void setValue(const QString& file, const QString& key, const QString& value) {
    QFile f(dir.filePath(file));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    f.close();
    // For example, with lines "*FeatureTitle", "Starfall", the key sits at index 0 and index 1
    // gets the new value. The match is exact and case-sensitive.
    lines[lines.indexOf(key) + 1] = value;
    // Truncate drops the old bytes, so a shorter value leaves no tail of the old file behind.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lines.join(QStringLiteral("\r\n")).toUtf8());
  }
  // QTemporaryDir removes the folder and the damaged copy when the DiscCopy goes away.
  QTemporaryDir dir;
};

TEST(ProofSheet, HoldsEveryFeatureOfTheSampleDiscWithItsPicturesEmbedded) {
  // The sheet is built straight from the sample disc in the source tree, so the counts below are
  // those of that disc: 16 features and no faults.
  const ProofSheet sheet = makeProofSheet(kSampleDisc);
  const QString page = html(sheet);
  const DiscPaths disc(kSampleDisc);
  EXPECT_EQ(sheet.features, 16);
  EXPECT_EQ(sheet.faults, 0);
  for (int n = 0; n < 16; ++n) {
    // The path is written with backslashes, as the disc's own files name one another, and is
    // resolved through DiscPaths.
    const QStringList file = loadControlList(disc, QStringLiteral("Database\\Control\\featur%1.txt").arg(n));
    const QString part = featurePart(page, n);
    ASSERT_FALSE(part.isEmpty()) << n;
    // The title read from the feature's own control file is escaped first, so a title with "&" or
    // "<" is matched as the page must show it.
    EXPECT_TRUE(part.contains(lookupValue(file, QStringLiteral("*FeatureTitle")).toHtmlEscaped())) << n;
    // Both thumbnails, the banner and the window picture.
    EXPECT_EQ(part.count(QStringLiteral("src=\"data:image/png;base64,")), 4) << n;
  }
  // Self-contained: nothing is fetched from anywhere (the index links within the page).
  EXPECT_FALSE(page.contains(QRegularExpression(QStringLiteral("(src|href)=\"(?!data:|#)"))));
  // Every advert of the three slots: three, two and one.
  EXPECT_EQ(page.count(QStringLiteral("src=\"data:image/gif;base64,")), 6);
  // Launch targets are resolved to the file they open; addresses stay addresses.
  EXPECT_TRUE(featurePart(page, 0).contains(QStringLiteral("<td>Exes/Demos/Starfall/install.sh</td>")));
  // Movies as the player reads them.
  EXPECT_TRUE(featurePart(page, 3).contains(
      QStringLiteral("<td>Database/Video/ashen.mpg: 0:04, 320 x 240, mpeg1video, mp2 sound</td>")));
}

TEST(ProofSheet, TextsFromTheDiscAreShownAsText) {
  // Two disc texts are replaced with markup. If either came through unescaped, the page would run
  // a script or load an image.
  DiscCopy copy;
  copy.setValue(QStringLiteral("Database/Control/featur1.txt"), QStringLiteral("*FeatureTitle"),
                QStringLiteral("<script>alert(1)</script>"));
  // The value stays in the launch-target form, a quoted name, a comma and a path, so the injected
  // text travels as a target name and not as a title.
  copy.setValue(QStringLiteral("Database/Control/featur0.txt"), QStringLiteral("*Demo Path"),
                QStringLiteral("\"<img src=x onerror=alert(2)>\", Demos/Starfall/install.sh"));
  const QString page = html(makeProofSheet(copy.dir.path()));
  EXPECT_FALSE(page.contains(QStringLiteral("<script")));
  EXPECT_FALSE(page.contains(QStringLiteral("<img src=x")));
  EXPECT_TRUE(featurePart(page, 1).contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;")));
  EXPECT_TRUE(featurePart(page, 0).contains(QStringLiteral("&lt;img src=x onerror=alert(2)&gt;")));
}

TEST(ProofSheet, EachProblemStandsAtItsFeature) {
  DiscCopy copy;
  // Four files are removed: a movie, a launch target, a disc-wide picture and one feature's
  // banner. That should make exactly four faults.
  ASSERT_TRUE(QFile::remove(copy.dir.filePath(QStringLiteral("Database/Video/ashen.mpg"))));
  ASSERT_TRUE(QFile::remove(copy.dir.filePath(QStringLiteral("Exes/Demos/Starfall/install.sh"))));
  ASSERT_TRUE(QFile::remove(copy.dir.filePath(QStringLiteral("Engine/Images/ctab3.bmp"))));
  ASSERT_TRUE(QFile::remove(copy.dir.filePath(QStringLiteral("Database/Images/Banner5.bmp"))));
  const ProofSheet sheet = makeProofSheet(copy.dir.path());
  const QString page = html(sheet);
  EXPECT_EQ(sheet.faults, 4);
  EXPECT_TRUE(featurePart(page, 3).contains(QStringLiteral(
      "<li>Database/Control/featur3.txt:14: movie Database/Video/ashen.mpg is not on the disc</li>")));
  EXPECT_TRUE(featurePart(page, 0).contains(
      QStringLiteral("<li>Database/Control/featur0.txt:4: *Demo Path: launch target "
                     "Exes/Demos/Starfall/install.sh is not on the disc</li>")));
  // Besides the listed problem, the missing target is also marked where the target is shown in the
  // feature's part.
  EXPECT_TRUE(featurePart(page, 0).contains(QStringLiteral("Exes/Demos/Starfall/install.sh is missing")));
  EXPECT_TRUE(featurePart(page, 5).contains(
      QStringLiteral("<li>Database/Images/Banner5.bmp: the picture is missing</li>")));
  // The rest of feature 5 is still there.
  EXPECT_EQ(featurePart(page, 5).count(QStringLiteral("src=\"data:image/png;base64,")), 3);
  // ctab3.bmp belongs to the disc as a whole rather than to a feature. Its problem must therefore
  // fall after the disc section marker and before the first feature's section.
  const qsizetype disc = page.indexOf(QStringLiteral("id=\"disc\""));
  ASSERT_GE(disc, 0);
  const qsizetype tab =
      page.indexOf(QStringLiteral("<li>Engine/Images/ctab3.bmp: the picture is missing</li>"));
  EXPECT_GT(tab, disc);
  EXPECT_LT(tab, page.indexOf(QStringLiteral("id=\"feature-0\"")));
}

// At the top, every problem and note with a link to the section it stands in, and the counts.
TEST(ProofSheet, TheIndexLinksEveryProblemToItsSection) {
  DiscCopy copy;
  // Two removed files give "2 problems". The 12 notes come from the sample disc itself, and
  // removing these files does not change them.
  ASSERT_TRUE(QFile::remove(copy.dir.filePath(QStringLiteral("Database/Video/ashen.mpg"))));
  ASSERT_TRUE(QFile::remove(copy.dir.filePath(QStringLiteral("Engine/Images/ctab3.bmp"))));
  const QString page = html(makeProofSheet(copy.dir.path()));
  const qsizetype index = page.indexOf(QStringLiteral("<nav id=\"index\">"));
  ASSERT_GE(index, 0);
  const qsizetype end = page.indexOf(QStringLiteral("</nav>"), index);
  // The index must close before the first section starts, so the lines found below really are
  // inside the index.
  EXPECT_LT(end, page.indexOf(QStringLiteral("<section")));
  const QString part = page.mid(index, end - index);
  EXPECT_TRUE(part.contains(QStringLiteral("<p>2 problems, 12 notes.</p>"))) << part.toStdString();
  EXPECT_TRUE(part.contains(
      QStringLiteral("<li><a href=\"#feature-3\">feature 3</a>: Database/Control/featur3.txt:14: movie "
                     "Database/Video/ashen.mpg is not on the disc</li>")));
  EXPECT_TRUE(part.contains(QStringLiteral(
      "<li><a href=\"#disc\">the disc</a>: Engine/Images/ctab3.bmp: the picture is missing</li>")));
  EXPECT_TRUE(
      part.contains(QStringLiteral("<li class=\"note\"><a href=\"#feature-12\">feature 12</a>: "
                                   "Database/Control/featur12.txt:23: note: the introduction text")));
  // Every link leads to a section of the page.
  static const QRegularExpression link(QStringLiteral("href=\"#([a-z0-9-]+)\""));
  // Each fragment link is checked against the id attributes of the whole page. A link to a section
  // that is not there fails here.
  for (auto it = link.globalMatch(part); it.hasNext();)
    EXPECT_TRUE(page.contains(QStringLiteral("id=\"%1\"").arg(it.next().captured(1))));
}

// Settings from vokt.tmp at the root are the ones the sheet shows, as the menu reads them.
TEST(ProofSheet, ShowsTheSettingsTheMenuReads) {
  DiscCopy copy;
  // With the default settings renamed to vokt.tmp at the disc root, the sheet has to take its
  // settings from that file.
  ASSERT_TRUE(QFile::rename(copy.dir.filePath(QStringLiteral("Engine/Control/Default.txt")),
                            copy.dir.filePath(QStringLiteral("vokt.tmp"))));
  // An odd value such as "maybe" is shown exactly as written and does not count as a fault.
  copy.setValue(QStringLiteral("vokt.tmp"), QStringLiteral("*INTBROWSER"), QStringLiteral("maybe"));
  const ProofSheet sheet = makeProofSheet(copy.dir.path());
  const QString page = html(sheet);
  EXPECT_EQ(sheet.faults, 0);
  const qsizetype settings = page.indexOf(QStringLiteral("id=\"settings\""));
  ASSERT_GE(settings, 0);
  EXPECT_TRUE(page.mid(settings).contains(QStringLiteral("<h3>vokt.tmp</h3>")));
  EXPECT_TRUE(page.mid(settings).contains(QStringLiteral("<tr><td>*INTBROWSER</td><td>maybe</td></tr>")));
}

// A record the window cannot read (its last key has no value line) still has its pictures and
// problems on the sheet, and says why nothing else is shown.
TEST(ProofSheet, AFeatureTheWindowCannotReadIsStillShown) {
  DiscCopy copy;
  QFile f(copy.dir.filePath(QStringLiteral("Database/Control/featur2.txt")));
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  const QList<QByteArray> lines = f.readAll().split('\n');
  ASSERT_TRUE(f.resize(0));
  f.write(lines.mid(0, 21).join('\n'));
  f.close();
  const QString part = featurePart(html(makeProofSheet(copy.dir.path())), 2);
  EXPECT_TRUE(part.contains(
      QStringLiteral("<li>Database/Control/featur2.txt:21: key *FeatureURL has no value line</li>")));
  EXPECT_TRUE(
      part.contains(QStringLiteral("The window cannot read this feature: List index out of bounds (21)")));
  // One embedded PNG fewer than a complete feature part, and no tab listing, because the window's
  // view of the record is not shown.
  EXPECT_EQ(part.count(QStringLiteral("src=\"data:image/png;base64,")), 3);
  EXPECT_FALSE(part.contains(QStringLiteral("Tabs:")));
}

// Where the opaque pixels of `picture` (all but the key colour) stand in `shot`, if anywhere.
bool appearsIn(const QImage& shot, const QImage& picture, QRgb key) {
  // Collects every pixel whose colour, with the alpha byte masked off, differs from the key
  // colour. Only these pixels have to match the screenshot.
  QList<QPoint> opaque;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if ((picture.pixel(x, y) & 0xFFFFFFu) != key) opaque.append(QPoint(x, y));
  // A picture made entirely of the key colour has nothing to look for, so it never counts as
  // found.
  if (opaque.isEmpty()) return false;
  // Allows a difference of up to 2 in each channel, since the browser's colour handling may shift
  // values slightly.
  auto near = [](QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
           std::abs(qBlue(a) - qBlue(b)) <= 2;
  };
  const QPoint first = opaque.first();
  // x and y are where the first opaque pixel would land. The bounds keep the whole picture inside
  // the shot. For example, a 10-row picture whose first opaque pixel is in row 3 and a 100-row
  // shot give y from 3 to 93, so the origin runs from 0 to 90.
  for (int y = first.y(); y + picture.height() - first.y() <= shot.height(); ++y)
    for (int x = first.x(); x + picture.width() - first.x() <= shot.width(); ++x) {
      // The single-pixel test comes first, so the full comparison runs only at places that could
      // possibly match.
      if (!near(shot.pixel(x, y), picture.pixel(first))) continue;
      const QPoint origin = QPoint(x, y) - first;
      if (std::all_of(opaque.begin(), opaque.end(),
                      [&](const QPoint& p) { return near(shot.pixel(origin + p), picture.pixel(p)); }))
        return true;
    }
  return false;
}

TEST(ProofSheet, ABrowserDrawsTheFirstThumbnail) {
  const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
  // The test is skipped rather than failed where no chromium is on the PATH.
  if (chromium.isEmpty()) GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)";
  QTemporaryDir dir;
  const QString page = dir.filePath(QStringLiteral("proof.html"));
  const QString shot = dir.filePath(QStringLiteral("shot.png"));
  {
    // The file is closed at the end of this block, before the browser starts, so the whole page is
    // written to disk when the browser reads it.
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(makeProofSheet(kSampleDisc).html);
  }
  QProcess browser;
  // A fixed window size, a scale factor of 1 and the sRGB profile make one page pixel one
  // screenshot pixel. The separate profile folder keeps the run away from any user profile.
  browser.start(
      chromium,
      {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
       QStringLiteral("--no-first-run"), QStringLiteral("--disable-background-networking"),
       QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
       QStringLiteral("--user-data-dir=") + dir.filePath(QStringLiteral("profile")),
       QStringLiteral("--hide-scrollbars"), QStringLiteral("--force-device-scale-factor=1"),
       QStringLiteral("--force-color-profile=srgb"), QStringLiteral("--window-size=1000,800"),
       QStringLiteral("--screenshot=") + shot, QUrl::fromLocalFile(page).toString()});
  // Waits at most 120000 ms, two minutes, for the browser to exit.
  ASSERT_TRUE(browser.waitForFinished(120000)) << "chromium did not finish";
  const QImage screenshot(shot);
  // With no screenshot, the browser's error output explains why.
  ASSERT_FALSE(screenshot.isNull()) << browser.readAllStandardError().toStdString();

  const DiscPaths disc(kSampleDisc);
  const QImage thumbnail = loadBitmap(disc, QStringLiteral("Database\\Images\\ImageA0.bmp"));
  const QStringList control = loadControlList(disc, QStringLiteral("Engine\\Control\\Ctr.txt"));
  // The key colour named by *xpr0 in the engine's control file marks the thumbnail's background.
  // appearsIn does not try to match those pixels.
  const QRgb key = colourOfName(lookupValue(control, QStringLiteral("*xpr0")));
  // Converting to RGB32 makes the screenshot's pixels opaque RGB, the same form as the thumbnail's
  // pixels.
  EXPECT_TRUE(appearsIn(screenshot.convertToFormat(QImage::Format_RGB32), thumbnail, key));
}

}  // namespace
}  // namespace vokt
