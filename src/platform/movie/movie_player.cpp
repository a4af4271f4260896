// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/movie/movie_player.h"

#include <QIODevice>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>

#include "platform/movie/movie_source.h"

namespace vokt {

namespace {

// Pictures decoded ahead: about this much of the movie, so a moment in which the worker gets
// no processor passes unseen, and a few pictures at least (a seek clears them all).
constexpr std::int64_t kPicturesAheadUs = 400'000;
constexpr std::size_t kMinQueuedFrames = 4;
constexpr std::size_t kMaxQueuedFrames = 16;
// Sound decoded ahead of the output's own buffer.
constexpr std::int64_t kSoundAheadUs = 500'000;
// How often the player looks at a movie whose pictures have all been shown while its sound
// plays on.
constexpr int kIdlePollMs = 100;
// How often a movie that waits for its first sound looks for it.
constexpr int kSoundPollMs = 10;
// An output whose clock stands still this long while it has sound to play is not playing.
constexpr std::int64_t kSoundStallUs = 3'000'000;

}  // namespace

// What the user-interface thread and the worker share, under one lock.
struct MoviePlayer::Shared {
  std::mutex mu;
  std::condition_variable cv;
  std::deque<MovieFrame> frames;
  std::size_t frameCapacity = kMinQueuedFrames;
  QByteArray sound;  // bytes from `soundHead` on are still to be played
  qsizetype soundHead = 0;
  qsizetype soundCapacity = 0;
  std::int64_t soundStartUs = -1;  // movie time of the first sound since opening or a seek
  bool soundWanted = false;
  bool videoEnded = false;
  bool soundEnded = false;
  std::optional<std::int64_t> seekTo;
  // Where a wake-up goes when a picture arrives or the movie ends; cleared before the player
  // lets go of this state, so the worker never posts to a player that is gone.
  MoviePlayer* wakeTarget = nullptr;
  bool wakePending = false;
  std::atomic<bool> quit{false};
  std::atomic<bool> finished{false};

  qsizetype soundQueued() const { return sound.size() - soundHead; }
  void clearQueues() {
    frames.clear();
    sound.clear();
    soundHead = 0;
    soundStartUs = -1;
    videoEnded = soundEnded = false;
  }
  // Called with the lock held.
  void wake(const std::shared_ptr<Shared>& self) {
    if (!wakeTarget || wakePending) return;
    wakePending = true;
    MoviePlayer* target = wakeTarget;
    QMetaObject::invokeMethod(
        target,
        [target, weak = std::weak_ptr<Shared>(self)] {
          const auto s = weak.lock();
          if (!s || s != target->shared_) return;
          {
            std::lock_guard<std::mutex> lock(s->mu);
            s->wakePending = false;
          }
          target->tick();
        },
        Qt::QueuedConnection);
  }
};

// The sound output reads from here, on the sound library's thread; it never blocks.
class MoviePlayer::SoundFeed : public QIODevice {
 public:
  explicit SoundFeed(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {
    open(QIODevice::ReadOnly);
  }
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override {
    std::lock_guard<std::mutex> lock(shared_->mu);
    return shared_->soundQueued() + QIODevice::bytesAvailable();
  }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    std::lock_guard<std::mutex> lock(shared_->mu);
    Shared& s = *shared_;
    const qint64 n = std::min<qint64>(maxSize, s.soundQueued());
    if (n <= 0) return 0;
    std::memcpy(data, s.sound.constData() + s.soundHead, size_t(n));
    s.soundHead += n;
    if (s.soundHead >= s.sound.size() / 2) {
      s.sound.remove(0, s.soundHead);
      s.soundHead = 0;
    }
    s.cv.notify_all();
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  std::shared_ptr<Shared> shared_;
};

// The worker: decodes ahead while there is room, and goes where it is sent.
void MoviePlayer::decodeAhead(const std::shared_ptr<Shared>& s, std::unique_ptr<MovieSource> source) {
  // The picture side waits while the sound's backlog is full, and the other way round; each
  // side's wait ends when the other side delivers.
  bool videoBlocked = false, soundBlocked = false;
  std::unique_lock<std::mutex> lock(s->mu);
  while (!s->quit.load()) {
    if (s->seekTo) {
      const std::int64_t target = *s->seekTo;
      s->seekTo.reset();
      lock.unlock();
      source->seek(target);
      lock.lock();
      videoBlocked = soundBlocked = false;
      continue;
    }
    const bool soundWanted = s->soundWanted;
    const bool videoRoom = !s->videoEnded && !videoBlocked && s->frames.size() < s->frameCapacity;
    const bool soundRoom =
        soundWanted && !s->soundEnded && !soundBlocked && s->soundQueued() < s->soundCapacity;
    if (!videoRoom && !soundRoom) {
      s->cv.wait(lock);
      continue;
    }
    lock.unlock();
    source->setAudioWanted(soundWanted);
    if (videoRoom) {
      MovieFrame frame;
      const MovieSource::Step step = source->nextFrame(frame);
      lock.lock();
      if (s->seekTo) continue;  // made for a place that is being left
      if (step == MovieSource::Step::Got) {
        soundBlocked = false;
        s->frames.push_back(std::move(frame));
        if (s->frames.size() == 1) s->wake(s);
      } else if (step == MovieSource::Step::End) {
        s->videoEnded = true;
        soundBlocked = false;
        s->wake(s);
      } else {
        videoBlocked = true;
      }
    } else {
      MovieSound sound;
      const MovieSource::Step step = source->nextSound(sound);
      lock.lock();
      if (s->seekTo || !s->soundWanted) continue;
      if (step == MovieSource::Step::Got) {
        videoBlocked = false;
        if (s->soundStartUs < 0) s->soundStartUs = sound.ptsUs;
        s->sound.append(sound.pcm);
      } else if (step == MovieSource::Step::End) {
        s->soundEnded = true;
        videoBlocked = false;
      } else {
        soundBlocked = true;
      }
    }
  }
  lock.unlock();
  source.reset();
  s->finished.store(true);
}

namespace {

std::int64_t wallUs(const QElapsedTimer& t) { return t.nsecsElapsed() / 1000; }

}  // namespace

MoviePlayer::MoviePlayer(ProgramVolume& volume, QSize box, QObject* parent)
    : QObject(parent), box_(box), sound_(volume) {
  // A sound server that goes away holds up no pictures: the sound is taken at its own pace
  // meanwhile, and heard again in step when the server is back.
  sound_.setKeepsTimeWhileAway(true);
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &MoviePlayer::tick);
  wall_.start();
}

MoviePlayer::~MoviePlayer() {
  close();
  sweepRetired(true);
}

QString MoviePlayer::open(const QString& path) {
  auto file = openLocalFile(path);
  if (!file) return MovieSource().open(path);  // says why
  return open(std::move(file));
}

QString MoviePlayer::open(std::unique_ptr<DiscFile> file) {
  close();
  sweepRetired(false);
  auto shared = std::make_shared<Shared>();
  auto source = std::make_unique<MovieSource>(box_);
  const QString error = source->open(std::move(file), &shared->quit);
  if (!error.isEmpty()) return error;

  durationUs_ = source->durationUs();
  frameUs_ = source->frameDurationUs();
  SoundFormat format;
  if (source->hasAudio() && SoundOutput::deviceAvailable()) {
    format.sampleRate = source->audioRate();
    format.channels = source->audioChannels();
    soundWanted_ = format.isValid();
  } else {
    soundWanted_ = false;
  }
  shared->soundWanted = soundWanted_;
  shared->frameCapacity = std::size_t(std::clamp<std::int64_t>(
      kPicturesAheadUs / std::max<std::int64_t>(frameUs_, 1), kMinQueuedFrames, kMaxQueuedFrames));
  shared->soundCapacity = soundWanted_ ? qsizetype(format.bytesForDuration(kSoundAheadUs)) : 0;
  shared->wakeTarget = this;
  shared_ = shared;
  feed_ = std::make_unique<SoundFeed>(shared);
  format_ = format;
  worker_ = std::thread(&MoviePlayer::decodeAhead, shared, std::move(source));

  state_ = State::Stopped;
  figures_ = {};
  positionUs_ = 0;
  clock_.hold(0);
  atEnd_ = false;
  showNextArrival_ = true;
  soundStarted_ = soundLive_ = false;
  return {};
}

void MoviePlayer::close() {
  timer_.stop();
  sound_.stop();
  soundLive_ = soundStarted_ = false;
  if (shared_) {
    {
      std::lock_guard<std::mutex> lock(shared_->mu);
      shared_->wakeTarget = nullptr;
      shared_->quit.store(true);
      shared_->cv.notify_all();
    }
    retired_.push_back({std::move(worker_), std::move(shared_)});
    shared_.reset();
  }
  feed_.reset();
  state_ = State::Stopped;
  atEnd_ = false;
  if (!picture_.isNull()) {
    picture_ = QImage();
    emit pictureChanged();
  }
}

void MoviePlayer::sweepRetired(bool wait) {
  for (auto it = retired_.begin(); it != retired_.end();) {
    if (wait || it->shared->finished.load()) {
      if (it->thread.joinable()) it->thread.join();
      it = retired_.erase(it);
    } else {
      ++it;
    }
  }
}

void MoviePlayer::play() {
  if (!shared_ || state_ == State::Playing || atEnd_) return;
  state_ = State::Playing;
  if (soundLive_) sound_.resume();
  clock_.run(wallUs(wall_));
  tick();
}

void MoviePlayer::startSound(std::int64_t firstUs) {
  soundStarted_ = true;
  // Pictures wait for the sound if it starts behind them.
  soundBaseUs_ = firstUs >= 0 ? firstUs : clockUs();
  soundLive_ = sound_.start(format_, feed_.get());
  clock_.soundStarts(wallUs(wall_));
  if (!soundLive_) dropSound();
}

void MoviePlayer::dropSound() {
  // The movie goes on silently by the steady clock, and its sound is no longer decoded.
  sound_.stop();
  soundWanted_ = soundLive_ = false;
  std::lock_guard<std::mutex> lock(shared_->mu);
  shared_->soundWanted = false;
  shared_->sound.clear();
  shared_->soundHead = 0;
  shared_->cv.notify_all();
}

void MoviePlayer::suspendClock(State next) {
  clock_.hold(clockUs());
  state_ = next;
  timer_.stop();
  if (soundLive_) sound_.suspend();
}

void MoviePlayer::stop() {
  if (state_ == State::Playing)
    suspendClock(State::Stopped);
  else if (state_ == State::Paused)
    state_ = State::Stopped;
}

void MoviePlayer::pause() {
  if (state_ == State::Playing)
    suspendClock(State::Paused);
  else if (state_ == State::Paused)
    play();
}

void MoviePlayer::step() {
  if (!shared_) return;
  if (state_ == State::Playing) suspendClock(State::Stopped);
  state_ = State::Stopped;
  const std::int64_t last = std::max<std::int64_t>(0, durationUs_ - frameUs_);
  const std::int64_t target = std::min(positionUs_ + durationUs_ / 10, last);
  // The sound starts again from the new place when the movie next plays.
  sound_.stop();
  soundStarted_ = soundLive_ = false;
  {
    std::lock_guard<std::mutex> lock(shared_->mu);
    shared_->clearQueues();
    shared_->seekTo = target;
    shared_->cv.notify_all();
  }
  positionUs_ = target;
  clock_.hold(target);
  atEnd_ = false;
  showNextArrival_ = true;
}

std::int64_t MoviePlayer::clockUs() {
  const std::int64_t now = wallUs(wall_);
  return soundLive_ ? clock_.at(now, soundBaseUs_ + sound_.processedUs()) : clock_.at(now);
}

void MoviePlayer::tick() {
  if (!shared_) return;
  std::optional<MovieFrame> show;
  int passed = 0;
  std::int64_t nextDue = -1;
  bool ended = false;
  bool soundRanOut = false;
  std::int64_t soundFirstUs = -1;
  const bool playingNow = state_ == State::Playing;
  const std::int64_t clock = clockUs();
  {
    std::lock_guard<std::mutex> lock(shared_->mu);
    Shared& s = *shared_;
    if (playingNow) {
      while (!s.frames.empty() && s.frames.front().ptsUs <= clock) {
        if (show) ++passed;
        show = std::move(s.frames.front());
        s.frames.pop_front();
      }
    } else if (showNextArrival_ && !s.frames.empty()) {
      show = std::move(s.frames.front());
      s.frames.pop_front();
      showNextArrival_ = false;
    }
    if (show) s.cv.notify_all();
    if (!s.frames.empty()) nextDue = s.frames.front().ptsUs;
    soundRanOut = s.soundEnded && s.soundQueued() == 0;
    if (s.soundQueued() > 0) soundFirstUs = s.soundStartUs;
    ended = s.videoEnded && s.frames.empty();
  }
  if (playingNow && soundWanted_ && !soundStarted_ && soundFirstUs >= 0) startSound(soundFirstUs);
  const bool soundDone = !soundLive_ || soundRanOut;
  if (playingNow && soundLive_ && !soundDone && clock_.soundStillUs() > kSoundStallUs) {
    // The output takes no sound: it is not playing, and must not hold the pictures up.
    dropSound();
  }
  if (soundLive_ && soundDone) {
    // The sound has run out: the steady clock carries on from where it got to.
    soundLive_ = false;
  }
  if (show) {
    figures_.shown++;
    figures_.dropped += passed;
    if (playingNow && soundLive_) {
      const double lateMs = double(clock - show->ptsUs) / 1000.0;
      figures_.synced++;
      figures_.offsetSumMs += lateMs;
      figures_.offsetMaxMs = std::max(figures_.offsetMaxMs, std::abs(lateMs));
    }
    picture_ = std::move(show->image);
    positionUs_ = show->ptsUs;
    emit pictureChanged();
  }
  if (!playingNow) return;
  if (ended && soundDone) {
    // The movie stays on its last picture, open, until it is stopped, replaced or closed.
    atEnd_ = true;
    suspendClock(State::Stopped);
    return;
  }
  const bool waitingForSound = soundWanted_ && !soundStarted_;
  const int pollMs = waitingForSound ? kSoundPollMs : kIdlePollMs;
  if (nextDue >= 0) {
    timer_.start(int(std::clamp<std::int64_t>((nextDue - clock + 999) / 1000, 1, pollMs)));
  } else if (ended || soundLive_ || waitingForSound) {
    timer_.start(pollMs);
  }
  // Otherwise the worker's next picture wakes the player.
}

}  // namespace vokt
