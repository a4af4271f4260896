// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An animated GIF shown in a fixed box, as the adverts show theirs. Each frame is read from the
// file and scaled to the box once, while the first loop plays; later loops show the kept
// frames, so a running animation costs a timer and a copy per frame, not a decode and a scale.
// Its frames change on the menu's scheduler, each after its own delay. A frame is what a
// graphic control block starts: its image and the images after it that have no control block
// of their own, drawn in turn. A screen whose images are all empty shows its background.

#include <QImage>
#include <QImageReader>
#include <QObject>
#include <memory>
#include <vector>

#include "base/scheduler.h"

class QIODevice;

namespace vokt {

class GifAnimation : public QObject {
  Q_OBJECT
 public:
  enum class State { NotRunning, Paused, Running };

  // Frames kept at most; a longer file ends its loop there.
  static constexpr int kMaxFrames = 512;
  // A frame shown for less than this (many files say 0) is shown for kShortDelayMs, as web
  // browsers do, so such a file cannot spin the program.
  static constexpr int kMinDelayMs = 20;
  static constexpr int kShortDelayMs = 100;

  // Reads the first frame at once; the animation owns `device`. Not valid when that fails.
  GifAnimation(Scheduler& scheduler, std::unique_ptr<QIODevice> device, QSize size,
               QObject* parent = nullptr);
  ~GifAnimation() override;

  bool isValid() const { return !frames_.empty(); }
  // Loops for ever whatever the file's own repeat count says.
  void setLoopsForever(bool on) { loopsForever_ = on; }

  State state() const { return state_; }
  void start();
  void stop();
  // Pausing keeps the frame shown; going on shows it for its whole delay again.
  void setPaused(bool paused);

  const QImage& currentImage() const;
  int currentFrame() const { return current_; }
  // How long the current frame stays, in ms.
  int currentDelayMs() const;
  // Shows the next frame; the frame timer calls it as the current frame's delay ends.
  void showNextFrame();

 signals:
  void frameChanged();

 private:
  struct Frame {
    QImage image;
    int delayMs;
  };
  struct Layout;
  bool readFrame();
  void armTimer();

  std::unique_ptr<QIODevice> device_;
  std::unique_ptr<QImageReader> reader_;  // gone once every frame is kept
  std::unique_ptr<Layout> layout_;        // which of the file's images end a frame
  std::size_t blocksRead_ = 0;
  std::vector<Frame> frames_;
  int loopCount_ = 0;  // further loops after the first; -1 for ever
  int loopsPlayed_ = 0;
  int current_ = 0;
  bool loopsForever_ = false;
  State state_ = State::NotRunning;
  IntervalTimer timer_;
};

}  // namespace vokt
