// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/gif_animation.h"

#include <QBuffer>
#include <QIODevice>
#include <algorithm>

namespace vokt {
namespace {

// Files larger than this are no advert; they are read as far as this.
constexpr qint64 kMaxFileBytes = 16 << 20;

// What the blocks of a GIF file say about its frames, read from the block headers alone.
struct GifLayout {
  QSize screen;
  QRgb background = qRgb(0, 0, 0);
  struct Block {
    bool control = false;  // a graphic control block comes before it
    int delayCs = 0;
    bool empty = false;  // no pixels: a width or a height of 0
  };
  std::vector<Block> blocks;  // the image blocks, in order

  // Whether the image block `i` completes a frame. A graphic control block starts a frame and
  // gives its delay; the images after it that have none of their own are drawn into the same
  // frame, as browsers show them, so the frame is complete where the next image has a control
  // block of its own, or at the last image.
  bool endsFrame(std::size_t i) const { return i + 1 >= blocks.size() || blocks[i + 1].control; }

  static GifLayout of(const QByteArray& bytes) {
    GifLayout layout;
    const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    auto u16 = [&](qsizetype at) { return at + 1 < n ? b[at] | (b[at + 1] << 8) : 0; };
    if (n < 13 || !bytes.startsWith("GIF")) return layout;
    layout.screen = QSize(u16(6), u16(8));
    qsizetype at = 13;
    if (b[10] & 0x80) {
      const int colours = 2 << (b[10] & 7);
      const qsizetype entry = 13 + 3 * qsizetype(b[11]);
      if (b[11] < colours && entry + 2 < n) layout.background = qRgb(b[entry], b[entry + 1], b[entry + 2]);
      at += 3 * colours;
    }
    // Sub-blocks up to their terminator; false when the file ends first.
    auto skipSubBlocks = [&] {
      while (at < n && b[at] != 0) at += 1 + b[at];
      if (at >= n) return false;
      ++at;
      return true;
    };
    Block next;
    while (at < n && layout.blocks.size() < 65536) {
      const uchar kind = b[at++];
      if (kind == 0x21 && at < n) {
        const uchar label = b[at++];
        if (label == 0xF9 && at + 4 < n && b[at] >= 4) {
          next.control = true;
          next.delayCs = u16(at + 2);
        }
        if (!skipSubBlocks()) break;
      } else if (kind == 0x2C && at + 9 <= n) {
        next.empty = u16(at + 4) == 0 || u16(at + 6) == 0;
        const uchar packed = b[at + 8];
        at += 9;
        if (packed & 0x80) at += 3 * (2 << (packed & 7));
        layout.blocks.push_back(next);
        next = {};
        ++at;  // the code size
        if (at > n || !skipSubBlocks()) break;
      } else {
        break;  // the trailer, or what cannot be read on
      }
    }
    return layout;
  }
};

}  // namespace

struct GifAnimation::Layout : GifLayout {};

GifAnimation::GifAnimation(Scheduler& scheduler, std::unique_ptr<QIODevice> device, QSize size,
                           QObject* parent)
    : QObject(parent), timer_(scheduler, kShortDelayMs, [this] { showNextFrame(); }) {
  // An advert's frame is painted on its own; the stage has nothing new to draw for it.
  timer_.setWakesFrames(false);
  if (!device || (!device->isOpen() && !device->open(QIODevice::ReadOnly))) return;
  // The file is read once, whole: its block headers say which images make up a frame.
  auto bytes = std::make_unique<QBuffer>();
  bytes->setData(device->read(kMaxFileBytes));
  device.reset();
  layout_ = std::make_unique<Layout>(Layout{GifLayout::of(bytes->data())});
  bytes->open(QIODevice::ReadOnly);
  device_ = std::move(bytes);
  reader_ = std::make_unique<QImageReader>(device_.get(), QByteArrayLiteral("gif"));
  reader_->setScaledSize(size);
  if (readFrame()) return;
  reader_.reset();
  // A screen whose images are all empty shows the screen: its background, at the slot's size.
  const GifLayout& l = *layout_;
  const bool allEmpty = !l.blocks.empty() && std::all_of(l.blocks.begin(), l.blocks.end(),
                                                         [](const GifLayout::Block& b) { return b.empty; });
  if (allEmpty && l.screen.width() > 0 && l.screen.height() > 0 && l.screen.width() <= 65535 &&
      size.isValid()) {
    QImage screen(size, QImage::Format_RGB32);
    screen.fill(l.background);
    frames_.push_back({std::move(screen), kShortDelayMs});
  }
}

GifAnimation::~GifAnimation() = default;

bool GifAnimation::readFrame() {
  if (!reader_ || int(frames_.size()) >= kMaxFrames) return false;
  // The images of one frame are drawn in turn; the picture after the last of them is shown.
  QImage image;
  int delayCs = -1;
  for (;;) {
    QImage drawn = reader_->read();
    if (drawn.isNull()) break;
    image = std::move(drawn);
    const std::size_t block = blocksRead_++;
    const bool known = block < layout_->blocks.size();
    // The frame's delay is its control block's, on its first image.
    if (!known)
      delayCs = reader_->nextImageDelay() / 10;
    else if (delayCs < 0 || layout_->blocks[block].control)
      delayCs = layout_->blocks[block].delayCs;
    if (!known || layout_->endsFrame(block)) break;
  }
  if (image.isNull()) return false;
  // In the format the window's own pixels have, so showing a frame is a plain copy.
  image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  const int delay = delayCs * 10;
  frames_.push_back({std::move(image), delay < kMinDelayMs ? kShortDelayMs : delay});
  return true;
}

const QImage& GifAnimation::currentImage() const {
  static const QImage none;
  return frames_.empty() ? none : frames_[std::size_t(current_)].image;
}

int GifAnimation::currentDelayMs() const {
  return frames_.empty() ? 0 : frames_[std::size_t(current_)].delayMs;
}

void GifAnimation::start() {
  if (!isValid()) return;
  loopsPlayed_ = 0;
  if (current_ != 0) {
    current_ = 0;
    emit frameChanged();
  }
  state_ = State::Running;
  armTimer();
}

void GifAnimation::stop() {
  state_ = State::NotRunning;
  timer_.disable();
}

void GifAnimation::setPaused(bool paused) {
  if (paused && state_ == State::Running) {
    state_ = State::Paused;
    timer_.disable();
  } else if (!paused && state_ == State::Paused) {
    state_ = State::Running;
    armTimer();
  }
}

void GifAnimation::armTimer() {
  // A single kept frame that loops never changes: nothing to wake for.
  if (frames_.size() == 1 && !reader_) return;
  // A one-shot of the frame's own delay, counted from now.
  timer_.disable();
  timer_.setInterval(currentDelayMs());
  timer_.enable();
}

void GifAnimation::showNextFrame() {
  if (state_ != State::Running) return;
  timer_.disable();  // it is armed again for the frame shown next
  const int next = current_ + 1;
  if (next < int(frames_.size()) || readFrame()) {
    current_ = next;
  } else {
    if (reader_) {
      // The first loop has ended: every frame is kept and the file is done with.
      loopCount_ = reader_->loopCount();
      reader_.reset();
      device_.reset();
    }
    ++loopsPlayed_;
    if (!loopsForever_ && loopCount_ >= 0 && loopsPlayed_ > loopCount_) {
      state_ = State::NotRunning;
      return;
    }
    if (current_ == 0) return;  // one frame, looping: it stays as it is
    current_ = 0;
  }
  emit frameChanged();
  armTimer();
}

}  // namespace vokt
