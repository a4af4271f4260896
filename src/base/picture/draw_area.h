// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A drawing area: a frame fills it, copies surfaces into it, blits image-list items onto it and
// finally presents it. The pictures are plain images, so the menu's drawing runs and is checked
// without a display; the widget that shows it listens to present.
//
// An area presents in one of two ways:
// - Flip: every call draws at once on a back buffer; present() swaps it with the front picture
//   and the whole area counts as changed.
// - Retained: the calls of a frame are recorded; present() compares them with the last frame's
//   and finds the boxes of what moved, appeared, went or changed its picture. That region is
//   all the widget repaints, and a frame that changed nothing presents nothing. The front
//   picture is composed from the same record only when something asks for it, and made only
//   then: where the widget that shows the area composes the boxes straight into the window's
//   pixels, the area holds no picture of its own. (setFrontOnDemand(false) has present
//   compose its boxes into the front picture at once.)

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRegion>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vokt {

class ImageItem;

class DrawArea {
 public:
  enum class Presenting { Flip, Retained };
  DrawArea(int width, int height, Presenting presenting = Presenting::Flip);

  Presenting presenting() const { return presenting_; }
  int width() const { return size_.width(); }
  int height() const { return size_.height(); }

  // False while the area has no buffer to draw on (not yet initialised, or finalised).
  bool canDraw() const { return canDraw_; }
  void setCanDraw(bool can) { canDraw_ = can; }

  void fill(QRgb colour);                          // 0xRRGGBB
  void copy(const QImage& surface, int x, int y);  // opaque copy, clipped
  void draw(const ImageItem& item, int x, int y);  // colour-keyed when transparent
  void drawText(int x, int y, const QString& text, const QFont& font, QRgb colour);
  // Retained: a new frame starts; whatever was drawn since the last present is dropped.
  void beginFrame();
  void present();

  // Flip: the picture being drawn. Retained: the front picture (draws land at present).
  const QImage& backBuffer() const { return presenting_ == Presenting::Flip ? back_ : front(); }
  // The picture last presented. Composed on demand, it is brought up to date by this call only.
  const QImage& front() const;
  // Retained: whether present leaves the front picture to be composed when asked for (from
  // the start, it does).
  void setFrontOnDemand(bool onDemand);
  // Draws the box `box` of the picture last presented into `target`, shown `factor` times
  // larger with the area's top left corner at `at`, no further than `within`; 32-bit pixels.
  // Each pixel of the target is written once, with its final colour: a reader of the target
  // at any moment sees the last picture's pixels or the new one's, never a picture half
  // composed. Retained, the box is composed there; flipped, it is copied from the front.
  void drawShown(QImage& target, QPoint at, int factor, const QRect& box, const QRect& within) const;
  void setPresentHandler(std::function<void()> handler) { onPresent_ = std::move(handler); }
  int presentCount() const { return presents_; }
  // What the last present changed (the whole area after a flip).
  const QRegion& presentedRegion() const { return presented_; }
  // Retained: the last presented frame composed afresh over the whole area, on black.
  QImage recomposed() const;

 private:
  struct Op {
    enum Kind : std::uint8_t { Fill, Copy, Draw, Text } kind = Fill;
    int x = 0;
    int y = 0;
    QRgb colour = 0;
    const ImageItem* item = nullptr;
    std::uint64_t version = 0;  // the item's restore count, or the surface's cache key
    QImage surface;
    QString text;
    std::optional<QFont> font;  // texts only
    QRect box;                  // the pixels it may touch, inside the area

    bool sameAs(const Op& other) const;
    // Whether it paints every pixel of its box.
    bool opaque() const;
  };
  void record(Op op);
  // Area pixel (x, y) lands on target pixel (x, y) - shift.
  void paint(QImage& target, const Op& op, const QRect& bounds, QPoint shift) const;
  // Retained: composes the box of the frame on show into `target`, shifted as above.
  void compose(QImage& target, const QRect& box, QPoint shift) const;
  // Retained: finds the calls of the frame on show that paint in `box`, front first, for
  // composeRow. False where a text shows there: only a painter draws that.
  bool findLayers(const QRect& box) const;
  // Retained: pixels [left, right) of row y of the frame on show, from the calls findLayers
  // found, into out[0, right - left): each pixel written once, with its final colour.
  void composeRow(int y, int left, int right, QRgb* out) const;
  // Retained: the box painted call by call, back to front, over black.
  void paintInOrder(QImage& target, const QRect& box, QPoint shift) const;
  std::vector<QRect> damage() const;

  QSize size_;
  Presenting presenting_;
  QImage back_;
  mutable QImage front_;
  mutable QRegion frontBehind_;  // Retained: boxes of the front picture not yet composed
  std::vector<Op> pending_;      // recorded since the last present
  std::vector<Op> shown_;        // the frame on the front picture
  // A call as composing reads it: its picture's pixels found once for the box, not for each row.
  struct Layer {
    QRect box;
    QRgb colour = 0;              // a fill
    const uchar* bits = nullptr;  // a picture, its top left at (x, y) on the area
    qsizetype stride = 0;
    int x = 0, y = 0, width = 0, height = 0;
    const ImageItem* keyed = nullptr;  // the item whose opaque runs are all that it paints
  };
  // Kept from one use to the next, to spare allocations.
  mutable std::vector<Layer> layers_;              // front first
  mutable std::vector<std::pair<int, int>> gaps_;  // [from, to) of a row still to paint
  mutable std::vector<QRgb> row_;                  // one row of the area
  mutable QImage scratch_;                         // a box painted aside
  QRegion presented_;
  bool canDraw_ = true;
  bool frontOnDemand_ = false;
  int presents_ = 0;
  std::function<void()> onPresent_;
};

}  // namespace vokt
