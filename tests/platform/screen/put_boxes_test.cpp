// SPDX-License-Identifier: GPL-3.0-or-later
// The boxes a frame is put in: the thin bands of a region of overlapping boxes joined again,
// boxes far apart kept apart, and nothing joined over what covers the widget.
#include "platform/screen/put_boxes.h"

#include <gtest/gtest.h>

namespace vokt {
namespace {

QRegion regionOf(std::initializer_list<QRect> boxes) {
  QRegion region;
  for (const QRect& box : boxes) region += box;
  return region;
}

TEST(PutBoxes, BandsAreJoinedWhereThatCostsLessThanARequest) {
  const QRect thumbnail(10, 20, 104, 132);
  const struct {
    const char* what;
    QRegion region;
    QRegion covered;
    QList<QRect> boxes;
  } cases[] = {
      {"a thumbnail's old and new place, a little lower",
       regionOf({thumbnail, thumbnail.translated(6, 4)}),
       {},
       {QRect(10, 20, 110, 136)}},
      {"a row of thumbnails side by side at two heights",
       regionOf({thumbnail, thumbnail.translated(110, 3), thumbnail.translated(220, 0)}),
       {},
       {QRect(10, 20, 324, 135)}},
      {"two thumbnails far apart",
       regionOf({thumbnail, thumbnail.translated(300, 200)}),
       {},
       {thumbnail, thumbnail.translated(300, 200)}},
      {"a widget over the corner the box around two would reach",
       regionOf({thumbnail, thumbnail.translated(6, 4)}),
       QRegion(QRect(10, 152, 6, 4)),
       {}},
  };
  for (const auto& c : cases) {
    const QList<QRect> boxes = fewerBoxes(c.region, c.covered);
    QRegion drawn;
    for (const QRect& box : boxes) {
      EXPECT_FALSE(drawn.intersects(box)) << c.what << ": a pixel drawn twice";
      EXPECT_FALSE(c.covered.intersects(box)) << c.what << ": a box over the covering widget";
      drawn += box;
    }
    EXPECT_EQ(drawn & c.region, c.region) << c.what << ": part of the region left out";
    if (!c.boxes.isEmpty()) {
      EXPECT_EQ(boxes, c.boxes) << c.what;
    }
  }
}

}  // namespace
}  // namespace vokt
