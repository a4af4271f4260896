// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/gif_animation.h"

#include <QIODevice>

namespace vokt {

GifAnimation::GifAnimation(Scheduler& scheduler, std::unique_ptr<QIODevice> device, QSize size,
                           QObject* parent)
    : QObject(parent),
      device_(std::move(device)),
      timer_(scheduler, kShortDelayMs, [this] { showNextFrame(); }) {
  // An advert's frame is painted on its own; the stage has nothing new to draw for it.
  timer_.setWakesFrames(false);
  if (!device_ || (!device_->isOpen() && !device_->open(QIODevice::ReadOnly))) return;
  reader_ = std::make_unique<QImageReader>(device_.get(), QByteArrayLiteral("gif"));
  reader_->setScaledSize(size);
  if (!readFrame()) reader_.reset();
}

GifAnimation::~GifAnimation() = default;

bool GifAnimation::readFrame() {
  if (!reader_ || int(frames_.size()) >= kMaxFrames) return false;
  QImage image = reader_->read();
  if (image.isNull()) return false;
  // In the format the window's own pixels have, so showing a frame is a plain copy.
  image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  const int delay = reader_->nextImageDelay();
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
