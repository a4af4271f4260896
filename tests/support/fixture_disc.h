// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small disc made in a temporary folder.

#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace vokt::test {

class FixtureDisc {
 public:
  FixtureDisc();
  QString root() const { return dir_.path(); }

  // Paths are relative to the root, written with '/'; folders are made as needed.
  void write(const QString& path, const QString& text);
  void writeLines(const QString& path, const QStringList& lines) {
    write(path, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
  }
  void writeBytes(const QString& path, const QByteArray& bytes);
  void writeBmp(const QString& path, const QImage& image);  // 24-bit BMP
  // A w x h picture filled with `fill`, its top-left pixel `corner` (the colour key of
  // pictures keyed by their corner).
  void writeBmp(const QString& path, int w, int h, QRgb fill, QRgb corner);
  void writeBmp(const QString& path, int w, int h, QRgb fill) { writeBmp(path, w, h, fill, fill); }
  void remove(const QString& path);

  // The lines of a feature file with every key: title "Feature <n>", picture "pic<n>.bmp",
  // every launch list, movie and URL "*NONE", every text block with one line "<Key> text <n>".
  // `values` replaces the value line of the keys it names.
  static QStringList featureLines(int n, const QMap<QString, QString>& values = {});

  // A complete small disc: every Engine picture, Default.txt (music on, grid on), Ctr.txt
  // (fixed layout: ymethod 100, bgymethod 150, xmethod 0, every xpr "clFuchsia"), one feature
  // file per feature, thumbnails 60 x 50 (ImageA blue, ImageB yellow, key corner fuchsia),
  // banners, background sprites, feature pictures 320 x 240, three banner files.
  // Window.bmp is 301 x 280 wide, so the window rests at X 33.
  void makeMinimal(int features);

  // Replaces a key's value line in Ctr.txt.
  void setControl(const QString& key, const QString& value);

 private:
  QTemporaryDir dir_;
};

}  // namespace vokt::test
