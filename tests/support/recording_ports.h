// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The menu's ports and its music player as tests see them: every call recorded as a line.

#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "base/music_player.h"
#include "base/program_volume.h"
#include "stage/menu_ports.h"

namespace vokt {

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

// Records every call as a line, for tests.
class RecordingPorts : public MenuPorts {
 public:
  // Each play and stop of the music is logged as "startMusic" and "stopMusic".
  MusicPlayer& music() override { return musicPlayer; }
  ProgramVolume& volume() override { return programVolume; }
  QString openMovieFile(const QString& path) override {
    calls << QStringLiteral("openMovieFile ") + path;
    movieFile = movieOpenError.isEmpty() ? path : QString();
    return movieOpenError;
  }
  void prepareMovies() override { ++moviesPrepared; }
  void closeMovieFile() override {
    calls << QStringLiteral("closeMovieFile");
    movieFile.clear();
  }
  bool movieFileOpen() const override { return !movieFile.isEmpty(); }
  void playMovie() override { calls << QStringLiteral("playMovie"); }
  void stopMovie() override { calls << QStringLiteral("stopMovie"); }
  void pauseMovie() override { calls << QStringLiteral("pauseMovie"); }
  void stepMovie() override { calls << QStringLiteral("stepMovie"); }
  bool launcherVisible() const override { return launcherShown; }
  void closeLauncher() override {
    calls << QStringLiteral("closeLauncher");
    launcherShown = false;
  }
  void openLauncher() override {
    calls << QStringLiteral("openLauncher");
    launcherShown = true;
  }
  void shellOpen(const QString& name) override { calls << QStringLiteral("shellOpen ") + name; }
  void runProgram(ProgramKind kind, const QString& path) override {
    calls << QStringLiteral("runProgram %1 %2").arg(programKindName(kind), path);
  }
  int shownLineCount(const QStringList& lines) const override {
    return lineCounter ? lineCounter(lines) : int(lines.size());
  }

  QStringList calls;
  RecordingMusicPlayer musicPlayer{&calls};
  ProgramVolume programVolume;
  bool launcherShown = false;
  // The fake movie player: the file it holds, and the reason the next open will give.
  QString movieFile;
  QString movieOpenError;
  int moviesPrepared = 0;  // how often the movies were asked to load ahead
  int (*lineCounter)(const QStringList&) = nullptr;
};

}  // namespace vokt
