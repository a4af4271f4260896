// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The boxes a frame is drawn, put and damaged in. A region of boxes that overlap (the
// thumbnails' old and new places) is held as many thin bands; each box drawn, put or told of
// has a cost of its own beside its pixels, so the bands are joined again.

#include <QList>
#include <QRect>
#include <QRegion>

namespace vokt {

// A put costs the server about as much as this many pixels more in a put it makes anyway.
constexpr qint64 kRequestPixels = 4096;
// A damage box costs a compositor about as much as a 32 x 32 box of pixels more in one it
// repaints anyway: it takes each into its regions and hands each on as a clip rectangle.
constexpr qint64 kDamagePixels = 32 * 32;

// A region of more rectangles than this is taken as it is: joining looks at every pair.
constexpr qsizetype kJoinedAtMost = 64;

// The boxes to draw, put or damage for `region`: its rectangles, joined wherever the box around
// two holds at most `slack` pixels more than the two, and wherever two overlap (so a pixel is
// drawn once), but never so that a box reaches into `covered`.
QList<QRect> fewerBoxes(const QRegion& region, qint64 slack, const QRegion& covered = QRegion());

}  // namespace vokt
