// SPDX-License-Identifier: GPL-3.0-or-later
// The boxes a frame is put in and a compositor told of: the thin bands of a region of
// overlapping boxes joined again, boxes far apart kept apart, nothing joined over what covers
// the widget, and a region of many rectangles taken as it is.
#include "platform/screen/put_boxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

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
    const QList<QRect> boxes = fewerBoxes(c.region, kRequestPixels, c.covered);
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

// The compositor is told of few boxes, each holding little beyond what changed, and all of what
// changed.
TEST(PutBoxes, DamageBoxesHoldLittleBeyondWhatChanged) {
  QRegion many;
  for (int i = 0; i < 65; ++i) many += QRect(i * 3, 0, 1, 1);
  const struct {
    const char* what;
    QRegion region;
    QList<QRect> boxes;
  } cases[] = {
      {"nothing", QRegion(), {}},
      {"one box", QRegion(5, 6, 70, 80), {QRect(5, 6, 70, 80)}},
      {"a box with a corner cut away, in two bands",
       QRegion(0, 0, 100, 50) - QRegion(90, 0, 10, 10),
       {QRect(0, 0, 100, 50)}},
      {"an L, whose box would hold as much again",
       QRegion(0, 0, 100, 10) + QRegion(0, 10, 10, 100),
       {QRect(0, 0, 100, 10), QRect(0, 10, 10, 100)}},
      {"two boxes far apart",
       QRegion(0, 0, 10, 10) + QRegion(500, 400, 10, 10),
       {QRect(0, 0, 10, 10), QRect(500, 400, 10, 10)}},
      {"a 32 x 32 gap between two", QRegion(0, 0, 10, 32) + QRegion(42, 0, 10, 32), {QRect(0, 0, 52, 32)}},
      {"a gap one column wider",
       QRegion(0, 0, 10, 32) + QRegion(43, 0, 10, 32),
       {QRect(0, 0, 10, 32), QRect(43, 0, 10, 32)}},
  };
  for (const auto& c : cases) {
    QList<QRect> got = fewerBoxes(c.region, kDamagePixels);
    QList<QRect> want = c.boxes;
    auto order = [](const QRect& a, const QRect& b) {
      return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x());
    };
    std::sort(got.begin(), got.end(), order);
    std::sort(want.begin(), want.end(), order);
    EXPECT_EQ(got, want) << c.what;
    QRegion told;
    for (const QRect& r : got) told += r;
    EXPECT_TRUE((c.region - told).isEmpty()) << c.what;
  }
  // A region of many rectangles is told as it is.
  EXPECT_EQ(fewerBoxes(many, kDamagePixels).size(), 65);
}

}  // namespace
}  // namespace vokt
