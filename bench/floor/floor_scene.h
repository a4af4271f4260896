// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stage as the floor programs draw it: the disc's grid, its three background sprites and
// its thumbnails (both looks), read from the disc at start and then held as plain pixels; the
// row moved by the menu's speed law from the pointer, wrapped by its rules; and the boxes a
// frame changed, composed once each into a 32-bit picture, at a whole factor. No toolkit
// draws here: Qt only reads the files at start (the menu's own bitmap decoder and resolver).

#include <cstdint>
#include <string>
#include <vector>

namespace floor_bench {

constexpr int kStageWidth = 518;
constexpr int kStageHeight = 440;
// The menu's window, whose stage stands at (121, 0); full screen, it is centred at the
// largest whole factor that fits.
constexpr int kSceneWidth = 639;
constexpr int kSceneHeight = 482;
constexpr int kStageLeft = 121;

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  int right() const { return x + w; }
  int bottom() const { return y + h; }
  long area() const { return long(w) * h; }
  bool intersects(const Box& o) const {
    return !empty() && !o.empty() && x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
  }
  Box united(const Box& o) const;
  Box clipped(int width, int height) const;
};

// A picture with its colour key applied: opaque runs of each row, so a blit only copies.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB
  struct Run {
    int from, to;
  };
  std::vector<Run> runs;
  std::vector<std::size_t> rowRuns;  // row r's runs are [rowRuns[r], rowRuns[r + 1])
};

struct Sprite {
  int x = 0, y = 0;
  const Picture* picture = nullptr;
  int width() const { return picture ? picture->width : 0; }
  int height() const { return picture ? picture->height : 0; }
  Box box() const { return {x, y, width(), height()}; }
};

class Scene {
 public:
  // Reads the disc; false with a message on stderr when a picture is missing.
  bool load(const std::string& disc);

  // The pointer over the stage (stage pixels), or gone from it.
  void pointerAt(int x, int y);
  void pointerLeft();
  // One frame: moves the row as the menu does and returns the boxes it changed, merged where
  // they overlap (empty when nothing changed).
  const std::vector<Box>& tick();
  // Composes `box` (stage pixels) of the current frame into `target` (32-bit pixels, `stride`
  // pixels a row), each stage pixel a square of `factor`, the stage's top left at (ox, oy) of
  // the target. Each target pixel is written once.
  void compose(const Box& box, std::uint32_t* target, int stride, int factor, int ox, int oy);
  int features() const { return int(thumbs_.size()); }

 private:
  bool useGrid_ = true;
  Picture grid_;
  std::vector<Picture> plain_, lit_, bgPictures_;
  std::vector<Sprite> thumbs_;
  Sprite bg_[3];
  int mouseX_ = 0, mouseY_ = 0;
  bool offStage_ = true;
  int speed_ = 0;
  int decelerate_ = 0;
  std::vector<Box> boxes_;
  std::vector<std::uint32_t> row_;
};

}  // namespace floor_bench
