// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound of a wave file for a pulled output, looped without end: interleaved 16-bit samples
// at the file's own rate and channel count. The file is read ahead on a worker thread into a
// ring of two seconds, so a pull (on the output's thread) only copies what is there and never
// waits on the file; the end of the sound joins its start sample for sample.

#include <QIODevice>
#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/sound/sound_format.h"

namespace vokt {

class WaveFile;

class LoopingWaveSource final : public QIODevice {
  Q_OBJECT
 public:
  // Starts at `frame` (0 ≤ frame < frames). The first stretch is read at once, so the first
  // pull finds sound. Opens itself for unbuffered reading.
  LoopingWaveSource(std::unique_ptr<WaveFile> file, std::int64_t frame);
  // The worker stops after its current read; nothing waits for it.
  ~LoopingWaveSource() override;

  SoundFormat format() const { return format_; }
  // Frames handed to the output since the start.
  std::int64_t framesDelivered() const { return delivered_.load(std::memory_order_relaxed); }
  // The frames of one pass: what the header promises, or where the sound was found to end
  // when the file is cut short.
  std::int64_t loopFrames() const;

  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override;
  // Music has no end; only a file that yields no sound at all runs dry.
  bool atEnd() const override;

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  struct Ring;
  void readAhead();

  std::shared_ptr<Ring> ring_;
  SoundFormat format_;
  std::atomic<std::int64_t> delivered_ = 0;  // read on any thread, counted on the output's
  std::int64_t headerFrames_ = 0;
};

}  // namespace vokt
