// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Showing the program's 1x pictures larger by a whole factor: every picture pixel becomes a
// square of factor x factor screen pixels, copied, never blended. The menu keeps working in
// its own pixels; only the widgets that show it, and the pointer coming back, know the factor.

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QSize>

namespace vokt {

// The largest whole factor at which `picture` fits inside `screen`; 1 when even 1x does not.
int fittingScale(QSize picture, QSize screen);

// The picture pixel under a pointer at `shown` on a widget showing the picture `scale` times
// larger: the pixel whose square holds the point. Pointer positions come in fractions of a
// pixel on a screen of device pixel ratio 2; the square holds them too, so nothing is rounded
// into the neighbouring pixel.
QPoint picturePoint(QPointF shown, int scale);

// Where a box of the picture shows, and back: the smallest box of the picture that covers a
// box of the widget.
QRect shownRect(QRect picture, int scale);
QRect pictureRect(QRect shown, int scale);
QRegion shownRegion(const QRegion& picture, int scale);

// The picture `factor` times larger, every pixel a square of factor x factor pixels; the
// picture itself at factor 1.
QImage enlarged(const QImage& picture, int factor);

// Writes `count` pixels of a row shown `factor` times larger, from the `skip`th pixel of the
// larger row on, onto `lines` lines `stride` pixels apart: out[i] = in[(skip + i) / factor] on
// each. No division per pixel, and each pixel written once; a square cut by either edge is
// written as far as it shows.
void spreadRows(const QRgb* in, int skip, int factor, QRgb* out, int count, qsizetype stride = 0,
                int lines = 1);

// Copies the box `from` of `source`, shown in `target` with its top left corner at `to` and
// every pixel a square of factor x factor pixels, into the target, no further than `within`.
// Both images hold 32-bit pixels.
void copyEnlarged(const QImage& source, QRect from, QImage& target, QPoint to, int factor, QRect within);

}  // namespace vokt
