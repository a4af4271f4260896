// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/put_boxes.h"

namespace vokt {

QList<QRect> fewerBoxes(const QRegion& region, qint64 slack, const QRegion& covered) {
  QList<QRect> boxes(region.begin(), region.end());
  // Past kJoinedAtMost rectangles, the pairwise search is skipped and the region's own boxes are
  // returned.
  if (boxes.size() > kJoinedAtMost) return boxes;
  auto area = [](const QRect& r) { return qint64(r.width()) * r.height(); };
  for (bool joined = true; joined;) {
    joined = false;
    for (qsizetype i = 0; i < boxes.size() && !joined; ++i)
      for (qsizetype j = i + 1; j < boxes.size(); ++j) {
        const QRect around = boxes[i] | boxes[j];
        // Boxes 10x10 at (0,0) and (12,0) give 22x10 = 220 pixels, which is at most 200 + slack
        // when slack is 20 or more. After each join the scan starts again from the first pair.
        if ((boxes[i].intersects(boxes[j]) || area(around) <= area(boxes[i]) + area(boxes[j]) + slack) &&
            !covered.intersects(around)) {
          boxes[i] = around;
          boxes.removeAt(j);
          joined = true;
          break;
        }
      }
  }
  return boxes;
}

}  // namespace vokt
