// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/disc_images.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace vokt::test {

// Every enumerator returns its own name, so "?" is reached only for a value cast outside the six
// kinds.
const char* imageKindName(ImageKind kind) {
  switch (kind) {
    case ImageKind::Joliet:
      return "Joliet";
    case ImageKind::Level1:
      return "Level1";
    case ImageKind::RockRidge:
      return "RockRidge";
    case ImageKind::Mode1Raw:
      return "Mode1Raw";
    case ImageKind::Mode2Raw:
      return "Mode2Raw";
    case ImageKind::Mode1Cue:
      return "Mode1Cue";
  }
  return "?";
}

QByteArray readFile(const QString& path) {
  QFile file(path);
  // qFatal ends the whole test process, so a caller never goes on with an empty array from a
  // missing file.
  if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(path));
  return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write %s", qPrintable(path));
  file.write(bytes);
}

void put(const QString& root, const QString& path, const QByteArray& bytes) {
  // Makes the parent folder first: root "/tmp/x" and path "a/b/c.txt" make "/tmp/x/a/b", then
  // write the file there.
  QDir().mkpath(QFileInfo(root + QLatin1Char('/') + path).path());
  writeFile(root + QLatin1Char('/') + path, bytes);
}

namespace {

// Output and errors are merged so the fatal message carries xorriso's complaint; a timeout after
// 60 seconds, a crash or a nonzero exit code each end the process.
void xorriso(const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(QStringLiteral("xorriso"), arguments);
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0)
    qFatal("xorriso failed (is it installed? scripts/setup installs it): %s", process.readAll().constData());
}

// Packs a number from 0 to 99 as two decimal digits, tens in the high nibble: 42 gives 4*16+2 =
// 66, byte 0x42.
int bcd(int n) { return (n / 10) * 16 + n % 10; }

}  // namespace

// Each whole 2048-byte sector becomes a 2352-byte one: sync, a header with a BCD
// minute-second-frame address and the mode, the user data, and zeros for the rest; any bytes past
// the last whole sector are dropped.
QByteArray rawSectors(const QByteArray& cooked, int mode) {
  const qsizetype sectors = cooked.size() / 2048;
  QByteArray raw(sectors * 2352, '\0');
  for (qsizetype i = 0; i < sectors; ++i) {
    char* s = raw.data() + i * 2352;
    // Bytes 0 and 11 stay zero from the fill, which completes the twelve-byte sync pattern around
    // these ten 0xFF bytes.
    for (int k = 1; k <= 10; ++k) s[k] = char(0xFF);
    const qsizetype frame = i + 150;  // the header counts from the lead-in's two seconds
    // Sector 0 is frame 150, giving 00 02 00; sector 4500 is frame 4650, giving minute 1, second
    // 2, frame 0.
    s[12] = char(bcd(int(frame / 75 / 60)));
    s[13] = char(bcd(int(frame / 75 % 60)));
    s[14] = char(bcd(int(frame % 75)));
    s[15] = char(mode);
    if (mode == 2) s[18] = s[22] = 0x08;  // subheader: form 1 data
    // In mode 2 the data starts at 24, after the eight-byte subheader written at 16 to 23.
    memcpy(s + (mode == 2 ? 24 : 16), cooked.constData() + i * 2048, 2048);
  }
  return raw;
}

// The record's name length sits at offset 32 and its name at 33, so a match at `at` puts the
// record start 32 bytes earlier: a match at 50000 gives 49968. The first match anywhere in the
// image is taken, and no match (-1) or one too near the start ends the process.
qsizetype directoryRecord(const QByteArray& image, const QByteArray& name) {
  const qsizetype at = image.indexOf(char(name.size()) + name);
  if (at < 32) qFatal("no record for %s", name.constData());
  return at + 1 - 33;
}

// The image keeps its size: the new length byte is written and the first bytes of the old name are
// overwritten in place, leaving any old bytes past the new length as they were.
void renameRecord(QByteArray& image, const QByteArray& name, const QByteArray& replacement) {
  if (replacement.size() > name.size()) qFatal("a longer name does not fit the record");
  const qsizetype at = directoryRecord(image, name);
  image[at + 32] = char(replacement.size());
  image.replace(at + 33, replacement.size(), replacement);
}

// The three cue-sheet kinds first have xorriso write out + ".iso"; Level1 uses xorriso's own
// commands, RockRidge its mkisofs form with -R, and every other kind mkisofs with Joliet on and
// Rock Ridge off.
QString makeImage(const QString& folder, const QString& out, ImageKind kind) {
  const QString iso =
      kind == ImageKind::Mode1Raw || kind == ImageKind::Mode2Raw || kind == ImageKind::Mode1Cue
          ? out + QStringLiteral(".iso")
          : out;
  switch (kind) {
    case ImageKind::Level1:
      xorriso({QStringLiteral("-outdev"), iso, QStringLiteral("-rockridge"), QStringLiteral("off"),
               QStringLiteral("-joliet"), QStringLiteral("off"), QStringLiteral("-compliance"),
               QStringLiteral("iso_9660_level=1"), QStringLiteral("-map"), folder, QStringLiteral("/")});
      break;
    case ImageKind::RockRidge:
      xorriso({QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-R"), QStringLiteral("-o"),
               iso, folder});
      break;
    default:
      xorriso({QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-J"),
               QStringLiteral("--norock"), QStringLiteral("-o"), iso, folder});
      break;
  }
  // The plain ISO kinds end here, the image written at `out` itself.
  if (iso == out) return out;
  // The data file is named from the cue sheet's own name: out "/tmp/d/disc.cue" gives
  // "/tmp/d/disc.bin", and the sheet names it without a folder.
  const QString bin = QFileInfo(out).completeBaseName() + QStringLiteral(".bin");
  const QString dir = QFileInfo(out).absolutePath() + QLatin1Char('/');
  const char* mode = "MODE1/2048";
  // MODE1/2048 keeps the cooked sectors, so the ISO is only moved; the raw kinds rewrite it and
  // delete the ISO.
  if (kind == ImageKind::Mode1Cue) {
    QFile::rename(iso, dir + bin);
  } else {
    const int m = kind == ImageKind::Mode1Raw ? 1 : 2;
    writeFile(dir + bin, rawSectors(readFile(iso), m));
    QFile::remove(iso);
    mode = m == 1 ? "MODE1/2352" : "MODE2/2352";
  }
  // One file holding one data track, its index 01 at the very start, with CRLF line ends.
  writeFile(out, QByteArray("FILE \"") + bin.toUtf8() + "\" BINARY\r\n  TRACK 01 " + mode +
                     "\r\n    INDEX 01 00:00:00\r\n");
  return out;
}

}  // namespace vokt::test
