// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A movie file read on FFmpeg's libraries, one step at a time and without threads of its own:
// its pictures converted to 32-bit RGB (scaled to fit a box, keeping their shape, when one is
// given), its sound converted to interleaved 16-bit PCM at a rate the caller chooses. The
// player drives it from its worker thread; tests drive it directly.

#include <QSize>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>

#include "base/movie_decoder.h"

namespace vokt {

class MovieSource {
 public:
  // Pictures are scaled to fit `box` when it is valid and differs from their size; otherwise
  // they keep the movie's own size.
  explicit MovieSource(QSize box = {});
  ~MovieSource();
  MovieSource(const MovieSource&) = delete;
  MovieSource& operator=(const MovieSource&) = delete;

  // Opens a file and checks that it can be played: its streams are found and its decoders
  // opened. Returns why it cannot be played ("no decoder for video format IV50"), or an empty
  // text. `cancel`, when given, makes a blocked read give up as soon as it turns true.
  QString open(std::unique_ptr<DiscFile> file, const std::atomic<bool>* cancel = nullptr);
  // The same for a file on no disc.
  QString open(const QString& path, const std::atomic<bool>* cancel = nullptr);

  bool hasVideo() const;
  bool hasAudio() const;
  std::int64_t durationUs() const;
  // Average time between pictures (a fallback of 1/15 s when the file does not say).
  std::int64_t frameDurationUs() const;
  QSize pictureSize() const;  // after fitting
  // The names of the decoders in use ("mpeg1video", "mp2"); empty for a stream it has not.
  QString videoCodec() const;
  QString audioCodec() const;
  int audioRate() const;      // of the file's sound
  int audioChannels() const;  // 1 or 2, what the output gets

  // The rate sound is delivered at (the file's own until set). Set before the first sound.
  void setOutputRate(int rate);
  // When false, sound packets are thrown away unread (there is nowhere to play them).
  void setAudioWanted(bool wanted);

  using Step = MovieDecoder::Step;
  // The next picture. Blocked: the file's sound has filled the backlog kept for the sound's
  // reader, which must take some first.
  Step nextFrame(MovieFrame& out);
  // The next piece of sound; Blocked likewise when pictures fill their backlog.
  Step nextSound(MovieSound& out);

  // Goes to `targetUs` (clamped to the movie): the next picture is the one on show at that
  // time, decoded from the keyframe before it, and sound starts at that time.
  void seek(std::int64_t targetUs);

 private:
  QString unavailable_;  // why there is no decoder (set before it is asked for)
  std::unique_ptr<MovieDecoder> d;
};

}  // namespace vokt
