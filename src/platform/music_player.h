#pragma once
// What the menu's music asks of the sound system: play a track in an endless loop from a byte
// offset into its wave data, stop it and tell where it was, and whether it plays. Positions
// are byte offsets into the wave data, as the menu keeps them; frames stay inside the player.

#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

namespace vokt {

class MusicPlayer {
 public:
  virtual ~MusicPlayer() = default;
  // Stops whatever plays (its position is lost), then opens `file` (a resolved path, see
  // disc_path.h; empty when the track is not on the disc) and plays it looped from `byteOffset`, clamped to the wave
  // data and aligned down to a whole sample frame; the end of the data is its start. Returns
  // false, quietly, when the file cannot be played or there is no sound device: then nothing
  // plays.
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

// A player for tests. Every track plays unless its file name is in `refused`; a track's wave
// data is `tracks[name]` long (a long 16-bit mono track if not given); `advance` stands for
// sound being heard. Each play and stop is logged as "startMusic" and "stopMusic".
class RecordingMusicPlayer final : public MusicPlayer {
 public:
  struct Track {
    std::int64_t bytes = std::int64_t(1) << 30;
    int frameBytes = 2;
  };

  explicit RecordingMusicPlayer(QStringList* log = nullptr) : log_(log) {}

  bool play(const QString& file, std::int64_t byteOffset) override {
    if (log_) log_->append(QStringLiteral("startMusic"));
    const QString name = QFileInfo(file).fileName();
    started.append({name, byteOffset});
    playing_ = false;
    if (name.isEmpty() || refused.contains(name)) return false;
    track_ = tracks.value(name);
    position_ = std::clamp<std::int64_t>(byteOffset, 0, track_.bytes);
    position_ -= position_ % track_.frameBytes;
    if (position_ == track_.bytes) position_ = 0;
    playing_ = true;
    return true;
  }
  std::optional<std::int64_t> stop() override {
    if (log_) log_->append(QStringLiteral("stopMusic"));
    if (!playing_) return std::nullopt;
    playing_ = false;
    return position_;
  }
  bool playing() const override { return playing_; }

  // Plays on by `bytes` of wave data, wrapping at the end of the track.
  void advance(std::int64_t bytes) {
    if (playing_) position_ = (position_ + bytes) % track_.bytes;
  }
  std::int64_t position() const { return position_; }

  QHash<QString, Track> tracks;
  QStringList refused;
  // The file name and byte offset of every play asked for.
  QList<std::pair<QString, std::int64_t>> started;

 private:
  QStringList* log_;
  Track track_;
  std::int64_t position_ = 0;
  bool playing_ = false;
};

}  // namespace vokt
