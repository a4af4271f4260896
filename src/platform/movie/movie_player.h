// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The movie player behind the window's movie panel: open, close, play, stop, pause/resume and
// a step forward by a tenth of the movie. A worker thread reads and decodes the file ahead
// into a small queue of converted pictures and a short buffer of sound; the user-interface
// thread only takes the picture that is due and tells the panel. The sound goes out through a
// SoundOutput (the program's volume applies) and its clock leads; a movie without sound, or a
// desktop without a sound device, runs on a steady clock.
//
// Nothing here waits on the worker: open reads only the file's headers, and stop, close and
// the destructor's sweep of finished workers return at once.

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "base/disc/disc_volume.h"
#include "platform/movie/movie_clock.h"
#include "platform/sound/sound_format.h"
#include "platform/sound/sound_output.h"

namespace vokt {

class ProgramVolume;

class MoviePlayer : public QObject {
  Q_OBJECT
 public:
  // Pictures are scaled to fit `box` (keeping their shape) unless they have its size.
  explicit MoviePlayer(ProgramVolume& volume, QSize box = QSize(320, 240), QObject* parent = nullptr);
  ~MoviePlayer() override;

  // Closes what is open, then opens `path`, stopped at its start; its first picture follows as
  // soon as it is decoded. Returns why the file cannot be played, or an empty text.
  QString open(std::unique_ptr<DiscFile> file);
  QString open(const QString& path);  // a file on no disc
  void close();
  // Plays from the current place (nothing at the end of the movie).
  void play();
  // Stops where it is; play continues from there.
  void stop();
  // Pauses when playing, resumes when paused, else nothing.
  void pause();
  // Jumps a tenth of the movie's length ahead (no further than its last picture), landing on
  // the picture on show at that time, and stays stopped there.
  void step();
  bool hasFile() const { return shared_ != nullptr; }
  bool playing() const { return state_ == State::Playing; }

  // The picture on show (null when nothing is open) and its time in the movie.
  const QImage& picture() const { return picture_; }
  std::int64_t positionUs() const { return positionUs_; }
  std::int64_t durationUs() const { return durationUs_; }
  // The picture on show is the movie's last one and its sound has run out.
  bool atEnd() const { return atEnd_; }
  bool soundPlaying() const { return soundLive_; }

  // Counters since the last open, for measuring: pictures shown and pictures passed over
  // because they were already late, and how late (against the heard sound) pictures were shown.
  struct Figures {
    int shown = 0;
    int dropped = 0;
    int synced = 0;  // pictures shown while the sound led
    double offsetSumMs = 0;
    double offsetMaxMs = 0;
  };
  const Figures& figures() const { return figures_; }

 signals:
  void pictureChanged();

 private:
  struct Shared;
  class SoundFeed;
  enum class State { Stopped, Paused, Playing };

  static void decodeAhead(const std::shared_ptr<Shared>& s, std::unique_ptr<class MovieSource> source);

  void tick();
  std::int64_t clockUs();
  void suspendClock(State next);
  void startSound(std::int64_t firstUs);
  void dropSound();
  void sweepRetired(bool wait);

  QSize box_;
  SoundOutput sound_;
  std::shared_ptr<Shared> shared_;
  std::unique_ptr<SoundFeed> feed_;
  std::thread worker_;
  struct Retired {
    std::thread thread;
    std::shared_ptr<Shared> shared;
  };
  std::vector<Retired> retired_;

  State state_ = State::Stopped;
  QTimer timer_;
  QElapsedTimer wall_;
  QImage picture_;
  std::int64_t positionUs_ = 0;
  std::int64_t durationUs_ = 0;
  std::int64_t frameUs_ = 0;
  bool atEnd_ = false;
  bool showNextArrival_ = false;
  MovieClock clock_;
  SoundFormat format_;
  bool soundWanted_ = false;
  bool soundStarted_ = false;
  bool soundLive_ = false;
  std::int64_t soundBaseUs_ = 0;
  Figures figures_;
};

}  // namespace vokt
