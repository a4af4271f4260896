// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The music on the desktop's sound output: a wave file read ahead and looped, pulled by the
// output at the file's own rate, at the program's volume. A track asked for while there is no
// sound server waits for one; one that plays when the server goes away goes on from its place
// when the server is back.

#include <functional>
#include <memory>

#include "base/disc/disc_volume.h"
#include "base/music_player.h"
#include "platform/sound/sound_output.h"

namespace vokt {

class LoopingWaveSource;
class ProgramVolume;

class StreamingMusicPlayer final : public MusicPlayer {
 public:
  explicit StreamingMusicPlayer(ProgramVolume& volume);
  ~StreamingMusicPlayer() override;

  bool play(const QString& file, std::int64_t byteOffset) override;
  // How a track's file is opened: from the disc the menu runs on (a file of a folder or an
  // image); a file on no disc until set.
  void setOpener(std::function<std::unique_ptr<DiscFile>(const QString& file)> opener) {
    opener_ = std::move(opener);
  }
  std::optional<std::int64_t> stop() override;
  bool playing() const override;

  // Frames the output has taken since the last play, for measuring.
  std::int64_t framesDelivered() const;
  // The byte offset of the sound heard now, while playing.
  std::int64_t heardPosition() const;

 private:
  void halt();

  SoundOutput output_;
  std::function<std::unique_ptr<DiscFile>(const QString& file)> opener_ = &openLocalFile;
  std::unique_ptr<LoopingWaveSource> source_;
  std::int64_t startFrame_ = 0;
  int bytesPerFrame_ = 1;
  int sampleRate_ = 1;
};

}  // namespace vokt
