// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One stream of PCM sound to the desktop's sound server, fed from a source that must never
// block. The server pulls: it asks for sound on the sound library's own thread as its buffer
// drains, and the source is read there, so the user-interface thread does nothing while sound
// plays. What the source has is taken the moment the output starts; a source that ran dry is
// read again at once when it says it has sound (readyRead). When the server goes away the
// stream waits, holding its place in the source, and plays on from there as soon as a server
// is back (see sound_server.h); a stream started while there is no server begins when one
// comes. Where there is none at all (a CI box) everything here is silent and harmless: nothing
// waits on the server, and stopping is immediate.

#include <QIODevice>
#include <QObject>
#include <QPointer>
#include <memory>

#include "platform/sound/sound_format.h"

namespace vokt {

class ProgramVolume;

class SoundOutput : public QObject {
  Q_OBJECT
 public:
  explicit SoundOutput(ProgramVolume& volume, QObject* parent = nullptr);
  ~SoundOutput() override;

  // Whether the desktop's sound server is there now.
  static bool deviceAvailable();

  // Plays `source` (not owned: it must outlive this output or the next `stop`) in `format`
  // with `bufferUs` of sound ahead of what is heard. Any stream already
  // running stops first. Returns whether the server is there now; either way the stream waits
  // for one until `stop` (a caller that would rather go without stops it). Returns false and
  // plays nothing when the format or the source is unusable.
  bool start(const SoundFormat& format, QIODevice* source, qint64 bufferUs = 200000);
  // From the next `start` on: while the server is away, the source is taken (and dropped) at
  // the rate it would be heard, and counts as played, so a clock that follows the sound (a
  // movie's) goes on and the sound is in step when the server is back. Otherwise a stream
  // waits at its place.
  void setKeepsTimeWhileAway(bool keeps) { keepsTime_ = keeps; }
  // Stops at once; the source is not read any more.
  void stop();
  void suspend();
  void resume();
  // Started and not stopped since: playing, or waiting for a server.
  bool started() const { return link_ != nullptr; }
  // Started with a server there, or one came since; also while a lost server is awaited.
  bool running() const;
  // Microseconds of sound played since `start`. Sound that was in a lost server's buffer
  // counts as played, so the position goes on from where the source is.
  qint64 processedUs() const;
  SoundFormat format() const { return format_; }

 private:
  struct Link;
  // Gives the server what the source has, as far as the server has room.
  void feed();

  ProgramVolume& volume_;
  std::shared_ptr<Link> link_;
  QPointer<QIODevice> source_;  // for its readyRead only: the link reads it
  SoundFormat format_;
  bool keepsTime_ = false;
};

}  // namespace vokt
