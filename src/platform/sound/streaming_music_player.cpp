// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/streaming_music_player.h"

#include <algorithm>

#include "platform/sound/looping_wave_source.h"
#include "platform/sound/wave_file.h"

namespace vokt {
namespace {

// Half a second buffered in the output: it is topped up a few times a second, and a busy
// user-interface thread does not starve it. Stopping drops what is buffered, and the saved
// position is what was heard, so neither waits on this.
constexpr qint64 kBufferUs = 500000;

}  // namespace

StreamingMusicPlayer::StreamingMusicPlayer(ProgramVolume& volume) : output_(volume) {}

StreamingMusicPlayer::~StreamingMusicPlayer() { halt(); }

void StreamingMusicPlayer::halt() {
  output_.stop();  // the source is not read any more
  source_.reset();
}

bool StreamingMusicPlayer::play(const QString& file, std::int64_t byteOffset) {
  halt();
  std::unique_ptr<WaveFile> wave = file.isEmpty() ? nullptr : WaveFile::open(opener_(file));
  if (!wave) return false;
  bytesPerFrame_ = wave->bytesPerFrame();
  sampleRate_ = wave->sampleRate();
  startFrame_ = wave->frameAt(byteOffset);
  source_ = std::make_unique<LoopingWaveSource>(std::move(wave), startFrame_);
  // Without a server the track waits for one, and begins where it was asked to when one comes.
  const bool now = output_.start(source_->format(), source_.get(), kBufferUs);
  if (!output_.started()) {
    source_.reset();  // the output refused the track
    return false;
  }
  return now;
}

std::int64_t StreamingMusicPlayer::heardPosition() const {
  if (!source_) return 0;
  // What the output has played, never more than it was given.
  const std::int64_t heard =
      std::min<std::int64_t>(output_.processedUs() * sampleRate_ / 1000000, source_->framesDelivered());
  return (startFrame_ + heard) % source_->loopFrames() * bytesPerFrame_;
}

std::optional<std::int64_t> StreamingMusicPlayer::stop() {
  if (!playing()) {
    halt();
    return std::nullopt;
  }
  const std::int64_t position = heardPosition();
  halt();
  return position;
}

bool StreamingMusicPlayer::playing() const { return source_ && output_.running(); }

std::int64_t StreamingMusicPlayer::framesDelivered() const {
  return source_ ? source_->framesDelivered() : 0;
}

}  // namespace vokt
