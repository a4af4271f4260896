// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What reads movie files: FFmpeg's libraries behind a small interface. Their hundred-odd
// shared libraries take longer to load than the splash takes to show, so the program does not
// link them: it loads them, with this interface's one implementation, from its movie module
// the first time a movie is opened. Tests and tools link the implementation in instead.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>

#include "base/disc/disc_volume.h"

namespace vokt {

struct MovieFrame {
  std::int64_t ptsUs = 0;  // from the movie's start
  QImage image;            // Format_RGB32
};

struct MovieSound {
  std::int64_t ptsUs = 0;  // of the first sample
  QByteArray pcm;          // interleaved signed 16-bit
};

// One movie file; see MovieSource for what each call does.
class MovieDecoder {
 public:
  enum class Step { Got, Blocked, End };
  virtual ~MovieDecoder() = default;
  virtual QString open(std::unique_ptr<DiscFile> file, const std::atomic<bool>* cancel) = 0;
  virtual bool hasVideo() const = 0;
  virtual bool hasAudio() const = 0;
  virtual std::int64_t durationUs() const = 0;
  virtual std::int64_t frameDurationUs() const = 0;
  virtual QSize pictureSize() const = 0;
  virtual QString videoCodec() const = 0;
  virtual QString audioCodec() const = 0;
  virtual int audioRate() const = 0;
  virtual int audioChannels() const = 0;
  virtual void setOutputRate(int rate) = 0;
  virtual void setAudioWanted(bool wanted) = 0;
  virtual Step nextFrame(MovieFrame& out) = 0;
  virtual Step nextSound(MovieSound& out) = 0;
  virtual void seek(std::int64_t targetUs) = 0;
};

using MovieDecoderFactory = MovieDecoder* (*)(QSize box);
// Movies are decoded by `factory` from now on, instead of by the module.
void setMovieDecoderFactory(MovieDecoderFactory factory);
// Links the implementation in (tests and tools call it once, before any movie is opened).
void linkMovieDecoder();

// Loads the movie module now, on any thread, so the first movie does not wait for it.
void preloadMovieDecoder();

// A decoder for a movie whose pictures fit `box`; none when the movie module cannot be loaded,
// and then `why` says why.
std::unique_ptr<MovieDecoder> createMovieDecoder(QSize box, QString* why);

}  // namespace vokt
