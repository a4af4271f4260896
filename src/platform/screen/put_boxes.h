// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The boxes a frame is drawn and put in. A region of boxes that overlap (the thumbnails' old
// and new places) is held as many thin bands; each box drawn and put has a cost of its own
// beside its pixels, so the bands are joined again.

#include <QList>
#include <QRect>
#include <QRegion>

namespace vokt {

// A put costs the server about as much as this many pixels more in a put it makes anyway.
constexpr qint64 kRequestPixels = 4096;

// A region of more rectangles than this is taken as it is: joining looks at every pair.
constexpr qsizetype kJoinedAtMost = 64;

// The boxes to draw and put for `region`: its rectangles, joined wherever the box around two
// costs less than the two and a request, and wherever two overlap (so a pixel is drawn once),
// but never so that a box reaches into `covered`.
QList<QRect> fewerBoxes(const QRegion& region, const QRegion& covered);

}  // namespace vokt
