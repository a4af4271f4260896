// SPDX-License-Identifier: GPL-3.0-or-later
#include "floor_scene.h"

#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/disc/disc_path.h"
#include "base/error_report.h"
#include "base/picture/bitmap.h"
#include "base/random.h"
#include "control/control_list.h"
#include "control/settings.h"
#include "stage/stage_pictures.h"

namespace floor_bench {

// The smallest box covering both, with an empty box acting as no box at all; it may take in pixels
// of neither, e.g. {0,0,10,10} and {20,0,5,5} give {0,0,25,10}.
Box Box::united(const Box& o) const {
  if (empty()) return o;
  if (o.empty()) return *this;
  const int l = std::min(x, o.x), t = std::min(y, o.y);
  return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
}

// Cuts the box to [0,width) x [0,height), and gives the empty default Box when nothing is left;
// e.g. {-5,430,20,20} on the 518 x 440 stage gives {0,430,15,10}.
Box Box::clipped(int width, int height) const {
  const int l = std::max(x, 0), t = std::max(y, 0);
  const int r = std::min(right(), width), b = std::min(bottom(), height);
  return r > l && b > t ? Box{l, t, r - l, b - t} : Box{};
}

namespace {

// `keyed`: the pixels of colour `key` are left out.
bool toPicture(const QImage& image, bool keyed, std::uint32_t key, Picture& out) {
  // A null image fails here, which is how loadPicture reports a file that would not load.
  if (image.isNull()) return false;
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  out.width = rgb.width();
  out.height = rgb.height();
  out.pixels.resize(std::size_t(out.width) * std::size_t(out.height));
  out.runs.clear();
  // The leading 0 lets row r's runs be read as [rowRuns[r], rowRuns[r + 1]), so rowRuns ends with
  // height + 1 entries.
  out.rowRuns.assign(1, 0);
  for (int y = 0; y < out.height; ++y) {
    const auto* line = reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y));
    std::uint32_t* row = out.pixels.data() + std::size_t(y) * std::size_t(out.width);
    // The top byte is cleared, so the key is compared against the colour bits only.
    for (int x = 0; x < out.width; ++x) row[x] = line[x] & 0xFFFFFFu;
    int x = 0;
    // Splits the row into maximal runs of non-key pixels; with key pixels at x = 2 and 3 in a row
    // of 6, the runs are {0,2} and {4,6}. An unkeyed row is one run over its whole width.
    while (x < out.width) {
      while (keyed && x < out.width && row[x] == key) ++x;
      const int from = x;
      while (x < out.width && !(keyed && row[x] == key)) ++x;
      if (x > from) out.runs.push_back({from, x});
    }
    out.rowRuns.push_back(out.runs.size());
  }
  return true;
}

bool loadPicture(const vokt::DiscPaths& disc, const QString& path, bool keyed, std::uint32_t key,
                 Picture& out) {
  QImage image;
  try {
    // A thrown error leaves the image null, so toPicture fails and the message below covers it.
    image = vokt::loadBitmap(disc, path);
  } catch (const std::exception&) {
  }
  if (!toPicture(image, keyed, key, out)) {
    std::fprintf(stderr, "floor: cannot read %s\n", qPrintable(path));
    return false;
  }
  return true;
}

// The wrap of the menu: a row wholly off the stage moves by the stage's width plus its length.
bool wrapRow(Sprite* row, int n, int W) {
  // Takes the row's combined extent; reads row[0], so n must be at least 1.
  int left = row[0].x, right = row[0].x + row[0].width();
  for (int i = 0; i < n; ++i) {
    left = std::min(left, row[i].x);
    right = std::max(right, row[i].x + row[i].width());
  }
  // A row that reaches the stage at all, even just touching an edge, stays where it is.
  if (right >= 0 && left <= W) return false;
  const int length = right - left;
  // The row re-enters from the far side; with W = 518, a row from -700 to -10 has length 690,
  // moves by 1208 and then spans 508 to 1198.
  const int shift = right < 0 ? W + length : -(W + length);
  for (int i = 0; i < n; ++i) row[i].x += shift;
  return true;
}

// A control file's value, empty where the list cannot give one.
QString valueOf(const QStringList& list, const QString& key) {
  try {
    return vokt::lookupValue(list, key);
  } catch (const std::exception&) {
    return {};
  }
}

// After a wrap, pulls the first sprite left so that it ends 40 pixels before the second begins;
// with second.x = 100 and a width of 80, first.x becomes -20.
void keepFortyBefore(Sprite& first, const Sprite& second) {
  if (first.x + first.width() > second.x - 40) first.x = second.x - first.width() - 40;
}

}  // namespace

// The stage control list must load. Settings may be missing: an empty list turns the grid off.
// Sprites point into plain_, lit_ and bgPictures_, so these vectors are sized before the layout
// and must not be resized afterwards.
bool Scene::load(const std::string& discRoot) {
  const vokt::DiscPaths disc(QString::fromStdString(discRoot));
  QStringList control;
  try {
    control = vokt::loadControlList(disc, vokt::kStageControlFile);
  } catch (const std::exception&) {
    std::fprintf(stderr, "floor: cannot read %s\n", qPrintable(vokt::kStageControlFile));
    return false;
  }
  auto keyOf = [&](const QString& name, bool& keyed) -> std::uint32_t {
    const QString value = valueOf(control, name);
    // Any value other than "opaque", an empty one included, is passed on as the key colour's name.
    keyed = value != QLatin1String("opaque");
    return keyed ? vokt::colourOfName(value) : 0;
  };
  // A missing or non-numeric count reads as 0 and is clamped to 1.
  const int n = std::clamp(valueOf(control, QStringLiteral("*spritecount")).toInt(), 1, 26);
  // Without the grid the menu fills the stage plain and draws no background sprites.
  QStringList settings;
  try {
    settings = vokt::loadControlList(disc, vokt::kSettingsFile);
  } catch (const std::exception&) {
  }
  useGrid_ = valueOf(settings, QStringLiteral("*USEGRID")) == QLatin1String("yes");
  if (useGrid_) {
    if (!loadPicture(disc, vokt::pictures::kGrid.path(), false, 0, grid_)) return false;
  } else {
    grid_.width = kStageWidth;
    grid_.height = kStageHeight;
    // The plain grid is only copied row by row, never blitted, so it needs no runs.
    grid_.pixels.assign(std::size_t(kStageWidth) * kStageHeight, 0x808080u);
  }
  plain_.resize(std::size_t(n));
  lit_.resize(std::size_t(n));
  for (int i = 0; i < n; ++i) {
    bool keyed = true;
    const std::uint32_t key = keyOf(QStringLiteral("*xpr%1").arg(i), keyed);
    if (!loadPicture(disc, vokt::pictures::kThumbnails.path(i), keyed, key, plain_[std::size_t(i)]) ||
        !loadPicture(disc, vokt::pictures::kLitThumbnails.path(i), keyed, key, lit_[std::size_t(i)]))
      return false;
  }
  bgPictures_.resize(3);
  for (int k = 0; k < 3; ++k) {
    bool keyed = true;
    const std::uint32_t key = keyOf(QStringLiteral("*bgxpr%1").arg(k), keyed);
    if (!loadPicture(disc, vokt::pictures::kBgSprites.path(k), keyed, key, bgPictures_[std::size_t(k)]))
      return false;
  }

  // Placed as the menu places them with random layout values ("-1"), from the menu's own
  // generator, whose first draws go to this layout: the same places as the menu's.
  vokt::Random random;
  const int H = kStageHeight;
  thumbs_.resize(std::size_t(n));
  thumbs_[0] = {0, 90, &plain_[0]};
  for (int k = 1; k < n; ++k) {
    Sprite& s = thumbs_[std::size_t(k)];
    s.picture = &plain_[std::size_t(k)];
    // Each thumbnail follows the previous one's right edge with a gap of 20 plus five times a
    // draw.
    s.x = thumbs_[std::size_t(k - 1)].x + thumbs_[std::size_t(k - 1)].width() + 20 + 5 * random.next(5);
    int y = random.next(120) + random.next(120) + random.next(50) + 80;
    // A thumbnail whose bottom would reach 50 pixels above the stage's foot is placed again,
    // nearer the top.
    if (y + s.height() >= H - 50) y = random.next(10) + 80;
    s.y = y;
  }
  for (int k = 0; k < 3; ++k) {
    Sprite& s = bg_[k];
    s.picture = &bgPictures_[std::size_t(k)];
    // Each later background sprite starts twice the previous one's width after its x.
    s.x = k == 0 ? random.next(300) : bg_[k - 1].x + 2 * bg_[k - 1].width() + 20 + 5 * random.next(15);
    int y = random.next(350) + 80;
    if (y + s.height() >= H - 50) y = random.next(100) + 80;
    s.y = y;
  }
  // One stage row of scratch pixels, which compose reuses for every row.
  row_.resize(kStageWidth);
  return true;
}

void Scene::pointerAt(int x, int y) {
  offStage_ = false;
  mouseX_ = x;
  mouseY_ = y;
}

void Scene::pointerLeft() { offStage_ = true; }

const std::vector<Box>& Scene::tick() {
  const int n = int(thumbs_.size());
  // The menu's speed law; off the stage the row slows by one every tenth of a second.
  if (!offStage_) {
    // Truncates toward zero: with the pointer at x = 400 the speed is 141 / 15 = 9, and at x = 0
    // it is -17.
    speed_ = (mouseX_ - kStageWidth / 2) / 15;
    decelerate_ = 0;
  } else if (speed_ != 0 && ++decelerate_ >= 6) {
    decelerate_ = 0;
    speed_ += speed_ > 0 ? -1 : 1;
  }

  // Copies taken before the move, so that changed() can compare each sprite's old and new state.
  std::vector<Sprite> before(thumbs_);
  const Sprite bgBefore[3] = {bg_[0], bg_[1], bg_[2]};
  for (int i = 0; i < n; ++i) {
    // The wrap is tested on the whole row in each of the n passes; in a pass that wraps, that
    // pass's thumbnail does not move.
    if (wrapRow(thumbs_.data(), n, kStageWidth)) {
      if (n > 1) keepFortyBefore(thumbs_[0], thumbs_[1]);
    } else {
      thumbs_[std::size_t(i)].x += speed_;
    }
    if (wrapRow(bg_, 3, kStageWidth))
      keepFortyBefore(bg_[0], bg_[1]);
    else if (i <= 2)
      bg_[i].x += speed_ / 3;
    Sprite& t = thumbs_[std::size_t(i)];
    // The pointer's last place on the stage is kept once it has left, as the menu keeps it.
    const bool under =
        t.x < mouseX_ && mouseX_ < t.x + t.width() && t.y < mouseY_ && mouseY_ < t.y + t.height();
    t.picture = under ? &lit_[std::size_t(i)] : &plain_[std::size_t(i)];
  }

  // What moved or changed its look: the box it left and the box it took.
  boxes_.clear();
  // A sprite that neither moved nor changed its look adds nothing; clipped boxes that overlap go
  // in as their union, and a box wholly off the stage is dropped.
  auto changed = [this](const Sprite& was, const Sprite& is) {
    if (was.x == is.x && was.y == is.y && was.picture == is.picture) return;
    const Box a = was.box().clipped(kStageWidth, kStageHeight);
    const Box b = is.box().clipped(kStageWidth, kStageHeight);
    if (a.intersects(b)) {
      boxes_.push_back(a.united(b));
    } else {
      if (!a.empty()) boxes_.push_back(a);
      if (!b.empty()) boxes_.push_back(b);
    }
  };
  // Background sprites count only when the grid is used, as compose draws them only then.
  if (useGrid_)
    for (int k = 0; k < 3; ++k) changed(bgBefore[k], bg_[k]);
  for (int i = 0; i < n; ++i) changed(before[std::size_t(i)], thumbs_[std::size_t(i)]);
  // Overlapping boxes become one, so no pixel is composed twice.
  for (bool merged = true; merged;) {
    merged = false;
    // Each merge restarts the scan, because the grown box may now overlap boxes already passed;
    // the loop ends after a pass with no merge.
    for (std::size_t i = 0; i < boxes_.size() && !merged; ++i)
      for (std::size_t j = i + 1; j < boxes_.size(); ++j)
        if (boxes_[i].intersects(boxes_[j])) {
          boxes_[i] = boxes_[i].united(boxes_[j]);
          boxes_.erase(boxes_.begin() + std::ptrdiff_t(j));
          merged = true;
          break;
        }
  }
  // The reference stays valid only until the next tick.
  return boxes_;
}

void Scene::compose(const Box& box, std::uint32_t* target, int stride, int factor, int ox, int oy) {
  // The target must reach to (ox + 518 x factor, oy + 440 x factor), since writes go there without
  // checks.
  const Box b = box.clipped(kStageWidth, kStageHeight);
  if (b.empty()) return;
  auto blit = [&](const Sprite& s, int y) {
    if (!s.picture || y < s.y || y >= s.y + s.height()) return;
    if (s.x >= b.right() || s.x + s.width() <= b.x) return;
    const Picture& p = *s.picture;
    const int r = y - s.y;
    const std::uint32_t* src = p.pixels.data() + std::size_t(r) * std::size_t(p.width);
    for (std::size_t k = p.rowRuns[std::size_t(r)]; k < p.rowRuns[std::size_t(r) + 1]; ++k) {
      // Clips each run to the box; with a sprite at x = 100, run {3,10} and a box starting at 105,
      // pixels 105 to 109 are copied from src + 5.
      const int from = std::max(s.x + p.runs[k].from, b.x), to = std::min(s.x + p.runs[k].to, b.right());
      if (to > from) std::memcpy(row_.data() + from, src + (from - s.x), std::size_t(to - from) * 4);
    }
  };
  for (int y = b.y; y < b.bottom(); ++y) {
    // Back to front into one row, then the row once into the target.
    if (y < grid_.height)
      std::memcpy(row_.data() + b.x, grid_.pixels.data() + std::size_t(y) * std::size_t(grid_.width) + b.x,
                  std::size_t(std::max(0, std::min(b.right(), grid_.width) - b.x)) * 4);
    // Background sprites first, then thumbnails in order, so a later thumbnail covers an earlier
    // one.
    if (useGrid_)
      for (const Sprite& s : bg_) blit(s, y);
    for (const Sprite& s : thumbs_) blit(s, y);
    std::uint32_t* out =
        target + std::size_t(oy + y * factor) * std::size_t(stride) + std::size_t(ox + b.x * factor);
    if (factor == 1) {
      std::memcpy(out, row_.data() + b.x, std::size_t(b.w) * 4);
      continue;
    }
    // Enlarged: each pixel repeated along the row, then the row repeated down.
    std::uint32_t* o = out;
    // With factor 3 and pixels a b, the target row becomes aaabbb, and the loop below copies it
    // into the next two rows.
    for (int x = b.x; x < b.right(); ++x)
      for (int f = 0; f < factor; ++f) *o++ = row_[std::size_t(x)];
    for (int f = 1; f < factor; ++f)
      std::memcpy(out + std::size_t(f) * std::size_t(stride), out, std::size_t(b.w * factor) * 4);
  }
}

}  // namespace floor_bench
