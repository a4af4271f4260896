// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/looping_wave_source.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/sound/wave_file.h"

namespace vokt {
namespace {

// One thread reads ahead for every source, so a slow disc holds up no other work.
// Kept for the whole run: a job still reading when the program ends is simply left.
QThreadPool& readerPool() {
  static QThreadPool* const pool = [] {
    auto* p = new QThreadPool;
    p->setMaxThreadCount(1);
    return p;
  }();
  return *pool;
}

constexpr std::int64_t kChunkFrames = 2048;

}  // namespace

// The samples read ahead, shared by the source (taking, on the output's thread) and the
// worker (reading the file). Only the worker touches the file once the source is made.
struct LoopingWaveSource::Ring {
  std::unique_ptr<WaveFile> file;
  int channels = 1;
  std::int64_t nextFrame = 0;                // where the file reads next
  std::atomic<bool> dry = false;             // the file gives no sound at all
  std::atomic<std::int64_t> loopFrames = 0;  // where the sound really ends, once met

  std::mutex mutex;
  std::vector<std::int16_t> samples;  // a ring of whole frames
  std::size_t head = 0;               // first sample not yet taken
  std::size_t size = 0;               // samples waiting
  bool reading = false;               // a worker job is queued or running
  bool starved = false;               // a pull found nothing: tell the output when sound comes
  bool closed = false;                // the source is gone

  std::size_t freeSamples() const { return samples.size() - size; }

  // Reads up to `frames` frames, going on from the start at the end of the sound (or where the
  // file is cut short). Worker or constructor only.
  std::int64_t readLooped(std::int16_t* out, std::int64_t frames) {
    std::int64_t got = 0;
    bool rewound = false;  // back at the start with nothing read since
    while (got < frames && !dry) {
      const std::int64_t n = file->read(out + got * channels, frames - got);
      got += n;
      nextFrame += n;
      if (n > 0) rewound = false;
      if (got == frames) break;
      if (nextFrame > 0 && loopFrames == 0) loopFrames = nextFrame;
      if (rewound || !file->seek(0)) {
        dry = true;  // a whole pass gave no sound
        break;
      }
      nextFrame = 0;
      rewound = true;
    }
    return got;
  }

  // Appends frames to the ring; the caller holds the lock and has checked the room.
  void put(const std::int16_t* in, std::size_t count) {
    const std::size_t cap = samples.size();
    std::size_t tail = (head + size) % cap;
    const std::size_t first = std::min(count, cap - tail);
    std::memcpy(samples.data() + tail, in, first * sizeof(std::int16_t));
    std::memcpy(samples.data(), in + first, (count - first) * sizeof(std::int16_t));
    size += count;
  }

  // Reads until the ring is full. Returns whether a pull went hungry meanwhile.
  bool fill() {
    std::vector<std::int16_t> chunk(std::size_t(kChunkFrames * channels));
    for (;;) {
      std::size_t room;
      {
        std::lock_guard lock(mutex);
        room = freeSamples() / std::size_t(channels);
        if (closed || dry || room == 0) {
          reading = false;
          return std::exchange(starved, false) && size > 0;
        }
      }
      const std::int64_t got =
          readLooped(chunk.data(), std::min<std::int64_t>(kChunkFrames, std::int64_t(room)));
      std::lock_guard lock(mutex);
      put(chunk.data(), std::size_t(got * channels));
    }
  }
};

LoopingWaveSource::LoopingWaveSource(std::unique_ptr<WaveFile> file, std::int64_t frame)
    : ring_(std::make_shared<Ring>()) {
  Ring& r = *ring_;
  r.channels = file->channels();
  headerFrames_ = file->frames();
  format_.sampleRate = file->sampleRate();
  format_.channels = file->channels();
  const std::int64_t frames = std::max<std::int64_t>(std::int64_t(file->sampleRate()) * 2, kChunkFrames);
  r.samples.resize(std::size_t(frames * r.channels));
  r.file = std::move(file);
  if (frame > 0 && frame < r.file->frames() && r.file->seek(frame)) r.nextFrame = frame;
  // The first stretch, so that sound is there for the first pull.
  std::vector<std::int16_t> first(std::size_t(kChunkFrames * r.channels));
  const std::int64_t got = r.readLooped(first.data(), kChunkFrames);
  r.put(first.data(), std::size_t(got * r.channels));
  open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  readAhead();
}

LoopingWaveSource::~LoopingWaveSource() {
  std::lock_guard lock(ring_->mutex);
  ring_->closed = true;
}

// The worker is woken only once half the ring is free: about once a second while music plays,
// each time for a long read, rather than for every few milliseconds the output takes.
void LoopingWaveSource::readAhead() {
  {
    std::lock_guard lock(ring_->mutex);
    if (ring_->reading || ring_->dry || ring_->freeSamples() < ring_->samples.size() / 2) return;
    ring_->reading = true;
  }
  // A pull that found nothing stopped the output's reading: it starts again on readyRead,
  // raised on the source's own thread if the source is still there.
  readerPool().start([ring = ring_, self = QPointer<LoopingWaveSource>(this)] {
    if (ring->fill() && QCoreApplication::instance())
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [self] {
            if (self) emit self->readyRead();
          },
          Qt::QueuedConnection);
  });
}

std::int64_t LoopingWaveSource::loopFrames() const {
  const std::int64_t met = ring_->loopFrames;
  return met > 0 ? met : headerFrames_;
}

qint64 LoopingWaveSource::bytesAvailable() const {
  std::lock_guard lock(ring_->mutex);
  return qint64(ring_->size * sizeof(std::int16_t)) + QIODevice::bytesAvailable();
}

bool LoopingWaveSource::atEnd() const {
  std::lock_guard lock(ring_->mutex);
  return ring_->dry && ring_->size == 0;
}

qint64 LoopingWaveSource::readData(char* data, qint64 maxSize) {
  Ring& r = *ring_;
  const std::size_t frameBytes = std::size_t(r.channels) * sizeof(std::int16_t);
  std::size_t taken = 0;
  {
    std::lock_guard lock(r.mutex);
    const std::size_t want = std::size_t(std::max<qint64>(maxSize, 0)) / frameBytes * std::size_t(r.channels);
    taken = std::min(want, r.size);
    const std::size_t cap = r.samples.size();
    const std::size_t first = std::min(taken, cap - r.head);
    std::memcpy(data, r.samples.data() + r.head, first * sizeof(std::int16_t));
    std::memcpy(data + first * sizeof(std::int16_t), r.samples.data(),
                (taken - first) * sizeof(std::int16_t));
    r.head = (r.head + taken) % cap;
    r.size -= taken;
    if (taken == 0) r.starved = true;
  }
  delivered_.fetch_add(std::int64_t(taken) / r.channels, std::memory_order_relaxed);
  readAhead();
  return qint64(taken * sizeof(std::int16_t));
}

}  // namespace vokt
