#pragma once
// Pictures from BMP files, decoded once at loading.

#include <QImage>
#include <QString>

namespace vokt {

class DiscPaths;

// Decodes BMP bytes; a null image when they are not a valid bitmap. 16-bit pictures widen
// each 5- or 6-bit channel to 8 bits as (v << 3) | (v >> 2) (and the 6-bit green likewise), so
// that white stays 255,255,255 and a colour key given by name matches as on the systems the
// discs were made for. The result is RGB32 (or ARGB32 where the file has real alpha).
QImage decodeBitmap(const QByteArray& bytes);

// Reads and decodes a disc path: "Cannot open file <path>" when it is missing,
// "Bitmap image is not valid" when it does not decode.
QImage loadBitmap(const DiscPaths& disc, const QString& discPath);

}  // namespace vokt
