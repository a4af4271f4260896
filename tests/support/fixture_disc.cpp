// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fixture_disc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vokt::test {

// The folder and everything written into it are deleted when the FixtureDisc is destroyed.
FixtureDisc::FixtureDisc() { dir_.setAutoRemove(true); }

// Parent folders are made first and an existing file is truncated; a failed open ends the process.
void FixtureDisc::writeBytes(const QString& path, const QByteArray& bytes) {
  const QString full = dir_.filePath(path);
  QDir().mkpath(QFileInfo(full).path());
  QFile file(full);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write fixture file");
  file.write(bytes);
}

// The text is stored as UTF-8 exactly as given; writeLines is what adds CRLF line ends.
void FixtureDisc::write(const QString& path, const QString& text) { writeBytes(path, text.toUtf8()); }

// Converting to RGB888 before saving makes every picture a 24-bit BMP whatever the source format;
// folders are made as in writeBytes.
void FixtureDisc::writeBmp(const QString& path, const QImage& image) {
  const QString full = dir_.filePath(path);
  QDir().mkpath(QFileInfo(full).path());
  if (!image.convertToFormat(QImage::Format_RGB888).save(full, "BMP")) qFatal("cannot write fixture picture");
}

// Alpha is forced to 0xFF so colours given as 0xRRGGBB are opaque: fill 0x303030 becomes
// 0xFF303030; the corner pixel is set after the fill so it wins.
void FixtureDisc::writeBmp(const QString& path, int w, int h, QRgb fill, QRgb corner) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(0xFF000000u | fill);
  image.setPixel(0, 0, 0xFF000000u | corner);
  writeBmp(path, image);
}

// A missing file is not an error; the result of the removal is ignored.
void FixtureDisc::remove(const QString& path) { QFile::remove(dir_.filePath(path)); }

// Lines alternate key and value, 11 keys giving 22 lines, then eight three-line text blocks, 46
// lines in all; for n 2 the picture value is "pic2.bmp".
QStringList FixtureDisc::featureLines(int n, const QMap<QString, QString>& values) {
  const QString num = QString::number(n);
  QStringList lines;
  // The value is the one in `values` under exactly this key, star included, else the default `v`.
  auto key = [&](const QString& k, const QString& v) { lines << k << values.value(k, v); };
  key(QStringLiteral("*FeatureTitle"), QStringLiteral("Feature ") + num);
  key(QStringLiteral("*Demo Path"), QStringLiteral("*NONE"));
  key(QStringLiteral("*Patches Path"), QStringLiteral("*NONE"));
  key(QStringLiteral("*Tools Path"), QStringLiteral("*NONE"));
  key(QStringLiteral("*MapsGif"), QStringLiteral("*NONE"));
  key(QStringLiteral("*StrategyGif"), QStringLiteral("*NONE"));
  key(QStringLiteral("*InterviewMoviePath"), QStringLiteral("*NONE"));
  key(QStringLiteral("*AVMoviePath"), QStringLiteral("*NONE"));
  key(QStringLiteral("*FeatureMovie"), QStringLiteral("*NONE"));
  key(QStringLiteral("*FeatureImage"), QStringLiteral("pic") + num + QStringLiteral(".bmp"));
  key(QStringLiteral("*FeatureURL"), QStringLiteral("*NONE"));
  // A block's text is overridden by its Begin key: values["*DemoTextBegin"] = "x" gives
  // "*DemoTextBegin", "x", "*DemoTextEnd".
  for (const char* block : {"Feature", "Demo", "Patches", "Tools", "Maps", "Interviews", "Strategy", "AV"}) {
    const QString name = QString::fromLatin1(block);
    lines << QStringLiteral("*") + name + QStringLiteral("TextBegin")
          << values.value(QStringLiteral("*") + name + QStringLiteral("TextBegin"),
                          name + QStringLiteral(" text ") + num)
          << QStringLiteral("*") + name + QStringLiteral("TextEnd");
  }
  return lines;
}

// Every file goes below root() as CRLF lines or 24-bit BMPs; the counts written here match one
// another, so `features` sets the sprite count, the xpr keys and the per-feature files together.
void FixtureDisc::makeMinimal(int features) {
  const QRgb white = 0xFFFFFF, black = 0x000000, fuchsia = 0xFF00FF;
  writeLines(QStringLiteral("Engine/Control/Default.txt"),
             {QStringLiteral("*CDMUSIC"), QStringLiteral("yes"), QStringLiteral("*USEGRID"),
              QStringLiteral("yes"), QStringLiteral("*INTBROWSER"), QStringLiteral("no")});
  // Keys and values alternate line by line, and *spritecount equals the number of features written
  // below.
  QStringList ctr = {QStringLiteral("*month"),       QStringLiteral("December"),
                     QStringLiteral("*year"),        QStringLiteral("2026"),
                     QStringLiteral("*spritecount"), QString::number(features),
                     QStringLiteral("*bgspriteson"), QStringLiteral("yes"),
                     QStringLiteral("*ymethod"),     QStringLiteral("100"),
                     QStringLiteral("*bgymethod"),   QStringLiteral("150"),
                     QStringLiteral("*xmethod"),     QStringLiteral("0")};
  // One xpr key per feature, numbered from 0 like ImageA<n>, and three bgxpr keys for the three
  // BGspr pictures.
  for (int n = 0; n < features; ++n)
    ctr << QStringLiteral("*xpr") + QString::number(n) << QStringLiteral("clFuchsia");
  for (int k = 0; k < 3; ++k)
    ctr << QStringLiteral("*bgxpr") + QString::number(k) << QStringLiteral("clFuchsia");
  writeLines(QStringLiteral("Engine/Control/Ctr.txt"), ctr);

  const QString img = QStringLiteral("Engine/Images/");
  // The four-argument writes get a corner equal to their fill, so they have no distinct key
  // colour.
  writeBmp(img + QStringLiteral("botbar.bmp"), 518, 40, 0x303030);
  writeBmp(img + QStringLiteral("leftbar.bmp"), 137, 497, 0x404040);
  writeBmp(img + QStringLiteral("grid.bmp"), 518, 440, 0x102030);
  writeBmp(img + QStringLiteral("framebar.bmp"), 121, 357, 0x203040);
  for (int k = 0; k < 5; ++k) {
    writeBmp(img + QStringLiteral("HeaderA%1.bmp").arg(k), 110, 17, 0x808000, white);
    writeBmp(img + QStringLiteral("HeaderB%1.bmp").arg(k), 110, 17, 0xC0C000, white);
  }
  writeBmp(img + QStringLiteral("Window.bmp"), 301, 280, 0x606060, 0x00FF00);
  writeBmp(img + QStringLiteral("window2.bmp"), 301, 280, 0x707070, 0x00FF00);
  writeBmp(img + QStringLiteral("Ctrlbar.bmp"), 100, 30, 0x505050, white);
  for (const char* name : {"pause", "rew", "ffw", "play", "stop"})
    writeBmp(img + QString::fromLatin1(name) + QStringLiteral(".bmp"), 20, 20, 0x00A000, white);
  writeBmp(img + QStringLiteral("topswipe.bmp"), 40, 15, 0xA0A0A0, white);
  writeBmp(img + QStringLiteral("botswipe.bmp"), 40, 15, 0xA0A0A0, white);
  for (const char* name : {"mapback", "mapnext", "mapexit"})
    writeBmp(img + QString::fromLatin1(name) + QStringLiteral(".bmp"), 30, 30, 0x0000A0, white);
  // The tabs and captions count from 1 to 8, unlike the headers, which count from 0 to 4.
  for (int k = 1; k <= 8; ++k) {
    writeBmp(img + QStringLiteral("ctab%1.bmp").arg(k), 60, 30, 0x0080FF, 0xFF00FF);
    writeBmp(img + QStringLiteral("ccap%1.bmp").arg(k), 80, 20, 0xFF8000, 0xFF00FF);
  }
  writeBmp(img + QStringLiteral("shellbg.bmp"), 337, 249, 0x202020);
  writeBmp(img + QStringLiteral("credits.bmp"), 320, 240, 0x101010);

  const QString db = QStringLiteral("Database/Images/");
  writeBmp(db + QStringLiteral("th_yoshi.bmp"), 200, 40, 0x800000, black);
  for (int k = 0; k < 3; ++k) writeBmp(db + QStringLiteral("BGspr%1.bmp").arg(k), 40, 40, 0x004000, fuchsia);
  // pic<n>.bmp matches the default *FeatureImage of featureLines(n), and featur<n>.txt takes those
  // lines.
  for (int n = 0; n < features; ++n) {
    writeBmp(db + QStringLiteral("ImageA%1.bmp").arg(n), 60, 50, 0x0000FF, fuchsia);
    writeBmp(db + QStringLiteral("ImageB%1.bmp").arg(n), 60, 50, 0xFFFF00, fuchsia);
    writeBmp(db + QStringLiteral("Banner%1.bmp").arg(n), 200, 40, 0x800080, 0x000000);
    writeBmp(db + QStringLiteral("pic%1.bmp").arg(n), 320, 240, 0x00FFFF);
    writeLines(QStringLiteral("Database/Control/featur%1.txt").arg(n), featureLines(n));
  }
  // Written through root() rather than writeBmp, so it relies on Database/Images having been made
  // by the pictures above.
  QImage gif(8, 8, QImage::Format_RGB32);
  gif.fill(Qt::red);
  gif.save(root() + QStringLiteral("/Database/Images/ad.gif"),
           "GIF");  // may be unsupported; the slot then stays empty
  // Each of gban1 to gban3 holds one entry naming the same picture with a backslash path and a
  // link.
  for (int s = 1; s <= 3; ++s)
    writeLines(QStringLiteral("Database/Control/gban%1.txt").arg(s),
               {QStringLiteral("*1"), QStringLiteral("Database\\Images\\ad.gif"),
                QStringLiteral("http://example.org/")});
}

// Needs Ctr.txt, as makeMinimal writes it, else the process ends. The first line equal to `key`,
// case and star included, has its next line replaced; the trailing CRLF survives because split
// leaves an empty last element that join puts back.
void FixtureDisc::setControl(const QString& key, const QString& value) {
  QFile file(dir_.filePath(QStringLiteral("Engine/Control/Ctr.txt")));
  if (!file.open(QIODevice::ReadOnly)) qFatal("no Ctr.txt");
  QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
  file.close();
  const qsizetype at = lines.indexOf(key);
  if (at >= 0 && at + 1 < lines.size())
    lines[at + 1] = value;
  else
    lines.insert(0, value), lines.insert(0, key);
  write(QStringLiteral("Engine/Control/Ctr.txt"), lines.join(QStringLiteral("\r\n")));
}

}  // namespace vokt::test
