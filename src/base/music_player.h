// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the menu's music asks of the sound system: play a track in an endless loop from a byte
// offset into its wave data, stop it and tell where it was, and whether it plays. Positions
// are byte offsets into the wave data, as the menu keeps them; frames stay inside the player.

#include <QString>
#include <cstdint>
#include <optional>

namespace vokt {

class MusicPlayer {
 public:
  virtual ~MusicPlayer() = default;
  // Stops whatever plays (its position is lost), then opens `file` (a resolved path, see
  // disc_path.h; empty when the track is not on the disc) and plays it looped from `byteOffset`, clamped to
  // the wave data and aligned down to a whole sample frame; the end of the data is its start. Returns false,
  // quietly, when the file cannot be played or there is no sound device: then nothing plays.
  virtual bool play(const QString& file, std::int64_t byteOffset) = 0;
  // Stops the music and returns the byte offset of the sound last heard; nothing when no
  // music was playing.
  virtual std::optional<std::int64_t> stop() = 0;
  virtual bool playing() const = 0;
};

// Where there is no sound at all: nothing ever plays.
class SilentMusicPlayer final : public MusicPlayer {
 public:
  bool play(const QString&, std::int64_t) override { return false; }
  std::optional<std::int64_t> stop() override { return std::nullopt; }
  bool playing() const override { return false; }
};

}  // namespace vokt
