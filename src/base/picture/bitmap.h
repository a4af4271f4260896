// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures from BMP files, decoded once at loading.

#include <QImage>
#include <QString>

namespace vokt {

class DiscPaths;

// The largest picture accepted, either side. The menu is 639 x 482; nothing it shows comes
// near this, and a forged header cannot ask for more.
constexpr int kMaxBitmapSide = 4096;

// Why a picture did not decode.
enum class BitmapFailure { None, Invalid, OverBudget };

// Decodes BMP bytes; a null image when they are not a valid bitmap, are larger than
// kMaxBitmapSide either way, or would take the decoded pictures past their budget (`failure`,
// when given, tells which). Every layout is decoded here: palettes of 1, 4 and 8 bits, plain or
// run-length, 24 bits, and 16 and 32 bits with any bit fields. A channel of fewer than 8 bits
// widens by repeating its bits from the top, (v << 3) | (v >> 2) for 5 bits, so that white
// stays 255,255,255 and a colour key given by name matches as on the systems the discs were
// made for; a wider channel is scaled to 0..255 with rounding. The result is RGB32, or ARGB32
// (not premultiplied) where the file has an alpha mask and some pixel has non-zero alpha.
//
// Where the pixels live: on the heap, which reuses memory for pictures decoded again and
// again; or, for pictures kept for the whole run (the stage's, read ahead at start), in pages
// taken in one call. Where every first touch of a page costs the kernel a fault (on a virtual
// machine many times the cost of filling the page), that is a fraction of the cost of writing
// a large picture into fresh heap memory. Small pictures and sanitizer builds use the heap.
enum class PictureMemory { Heap, Mapped };
QImage decodeBitmap(const QByteArray& bytes, BitmapFailure* failure = nullptr,
                    PictureMemory memory = PictureMemory::Heap);

// Decoded pictures hold their pixels against one program-wide budget: the pixels of a picture
// count from its decoding until the last copy of it is gone, and a picture that would take the
// total past the budget is not decoded.
constexpr qsizetype kPictureBudgetBytes = qsizetype(512) << 20;
qsizetype decodedPictureBytes();
// Sets the budget (tests use small ones) and returns the one before.
qsizetype setPictureBudget(qsizetype bytes);

// "Not enough room for picture <path>: decoded pictures would take more than <budget> MB".
QString noRoomForPictureText(const QString& discPath);

// Reads and decodes a disc path: "Cannot open file <path>" when it is missing,
// "Bitmap image is not valid" when it does not decode, and "Not enough room for picture <path>:
// decoded pictures would take more than <budget> MB" when it does not fit in the budget.
QImage loadBitmap(const DiscPaths& disc, const QString& discPath);

}  // namespace vokt
