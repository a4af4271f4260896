// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/splash_picture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QtEndian>
#include <algorithm>

namespace vokt {

QImage drawSplashPicture() {
  QImage image(kSplashPictureWidth, kSplashPictureHeight, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient sky(0, 0, 0, 480);
  sky.setColorAt(0, QColor(12, 18, 48));
  sky.setColorAt(0.6, QColor(70, 30, 90));
  sky.setColorAt(1, QColor(200, 90, 30));
  p.fillRect(image.rect(), sky);
  p.setPen(QPen(QColor(255, 160, 40), 2));
  // Lines at 300 + i squared (300, 301, 304, 309, and so on), so their spacing grows with i.
  for (int i = 0; i < 24; ++i) p.drawLine(0, 300 + i * i, 640, 300 + i * i);
  // Rays from (320,300) to the bottom edge, 80 pixels apart there, from x = -640 to 1280.
  for (int i = -12; i <= 12; ++i) p.drawLine(320, 300, 320 + i * 80, 480);
  QFont title(QStringLiteral("DejaVu Sans"));
  title.setPixelSize(72);
  title.setBold(true);
  p.setFont(title);
  p.setPen(QColor(20, 10, 0));
  // Drawn 4 pixels lower and to the right in dark first, as the shadow of the gold title drawn
  // over it.
  p.drawText(QRect(4, 84, 640, 120), Qt::AlignCenter, QStringLiteral("VOKT"));
  p.setPen(QColor(255, 200, 60));
  p.drawText(QRect(0, 80, 640, 120), Qt::AlignCenter, QStringLiteral("VOKT"));
  QFont sub(QStringLiteral("DejaVu Sans"));
  sub.setPixelSize(22);
  sub.setBold(true);
  p.setFont(sub);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 190, 640, 40), Qt::AlignCenter, QStringLiteral("THE DISC"));
  sub.setPixelSize(14);
  sub.setBold(false);
  p.setFont(sub);
  p.drawText(QRect(0, 440, 640, 30), Qt::AlignCenter, QStringLiteral("Loading... please wait."));
  return image;
}

namespace {

// The words of the runs, read from wherever they lie (a resource's bytes need not be aligned).
quint32 word(const QByteArray& bytes, qsizetype at) {
  const auto* b = reinterpret_cast<const uchar*>(bytes.constData()) + at;
  // Little-endian, built byte by byte, so no aligned read is needed.
  return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}

void putWord(QByteArray& bytes, quint32 value) {
  char le[4];
  qToLittleEndian(value, le);
  bytes.append(le, 4);
}

// One 4-byte offset per row plus one for the end; a height of 480 gives 1924 bytes.
constexpr qsizetype kTableBytes = (qsizetype(kSplashPictureHeight) + 1) * 4;

}  // namespace

// The table holds each row's start offset, counted from the start of the whole array, and then the
// end offset, which equals the total size; each run is an 8-byte pair of length and colour.
// Example: a row of A A B gives (2,A)(1,B), 16 bytes.
QByteArray splashPictureRuns(const QImage& picture) {
  // A picture of any other size gives an empty array.
  if (picture.size() != QSize(kSplashPictureWidth, kSplashPictureHeight)) return {};
  // Converted so that each pixel is one QRgb word to compare and store.
  const QImage rows = picture.convertToFormat(QImage::Format_RGB32);
  QByteArray runs;
  QByteArray table;
  for (int y = 0; y < rows.height(); ++y) {
    putWord(table, quint32(kTableBytes + runs.size()));
    const auto* line = reinterpret_cast<const QRgb*>(rows.constScanLine(y));
    for (int x = 0; x < rows.width();) {
      int end = x + 1;
      while (end < rows.width() && line[end] == line[x]) ++end;
      putWord(runs, quint32(end - x));
      putWord(runs, line[x]);
      x = end;
    }
  }
  putWord(table, quint32(kTableBytes + runs.size()));
  return table + runs;
}

SplashPicture SplashPicture::fromRuns(const QByteArray& runs) {
  // Checks each row's range (after the table, ascending, inside the array, whole 8-byte runs,
  // lengths summing to the width) and the final offset, so readRow and toImage can read without
  // bounds checks.
  if (runs.size() < kTableBytes) return {};
  for (int y = 0; y < kSplashPictureHeight; ++y) {
    const quint32 from = word(runs, qsizetype(y) * 4);
    const quint32 to = word(runs, qsizetype(y + 1) * 4);
    if (from < kTableBytes || to < from || to > quint32(runs.size()) || (to - from) % 8 != 0) return {};
    qint64 pixels = 0;
    for (quint32 at = from; at < to; at += 8) {
      const quint32 length = word(runs, at);
      // A zero length is refused.
      if (length == 0) return {};
      pixels += length;
    }
    if (pixels != kSplashPictureWidth) return {};
  }
  if (word(runs, qsizetype(kSplashPictureHeight) * 4) != quint32(runs.size())) return {};
  SplashPicture picture;
  picture.runs_ = runs;
  return picture;
}

// Fills out[0, right-left) with columns left to right-1 of row y. Example: runs (3,A)(5,B) with
// left 2 and right 6 give out[0]=A and out[1..3]=B, then stop, as x reaches 8.
void SplashPicture::readRow(int y, int left, int right, QRgb* out) const {
  const quint32 to = word(runs_, qsizetype(y + 1) * 4);
  int x = 0;
  for (quint32 at = word(runs_, qsizetype(y) * 4); at < to && x < right; at += 8) {
    const int end = x + int(word(runs_, at));
    if (end > left) {
      const int a = std::max(x, left);
      const int b = std::min(end, right);
      std::fill(out + (a - left), out + (b - left), QRgb(word(runs_, at + 4)));
    }
    x = end;
  }
}

QImage SplashPicture::toImage() const {
  // An empty image for a picture that holds no checked runs.
  if (isNull()) return {};
  QImage image(kSplashPictureWidth, kSplashPictureHeight, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    readRow(y, 0, image.width(), reinterpret_cast<QRgb*>(image.scanLine(y)));
  return image;
}

}  // namespace vokt
