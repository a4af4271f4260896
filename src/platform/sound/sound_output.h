// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One stream of PCM sound to the desktop's default output, fed from a source that must never
// block. The output takes what the source has as soon as it starts, then tops its buffer up a
// few times per buffer length, and at once when the source says it has sound again
// (readyRead) after running dry. Where there is no output device (no sound server, a CI box)
// everything here is silent and harmless: starting fails quietly and nothing waits.

#include <QAudioFormat>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

class QAudioSink;
class QIODevice;

namespace vokt {

class ProgramVolume;

class SoundOutput : public QObject {
  Q_OBJECT
 public:
  explicit SoundOutput(ProgramVolume& volume, QObject* parent = nullptr);
  ~SoundOutput() override;

  // Whether the desktop offers an output device at all.
  static bool deviceAvailable();

  // Opens the default output in `format` with `bufferUs` of sound ahead of what is heard (a
  // fifth of a second unless asked: enough to ride out a busy moment of the user-interface
  // thread, which feeds it), and starts reading `source` (not owned: it must outlive this
  // output or the next `stop`). Any stream already running stops first. Returns false,
  // quietly, when there is no device or it refuses the format.
  bool start(const QAudioFormat& format, QIODevice* source, qint64 bufferUs = 200000);
  // Stops at once; the source is not read any more. Returns at once.
  void stop();
  void suspend();
  void resume();
  bool running() const;
  // Microseconds of sound the device has played since `start`.
  qint64 processedUs() const;
  // Bytes the device buffers ahead of what is heard, for clocks that want the heard position.
  qsizetype bufferedBytes() const;
  QAudioFormat format() const { return format_; }

 private:
  // Moves what the source has, as far as the output has room, into the output.
  void feed();

  ProgramVolume& volume_;
  std::unique_ptr<QAudioSink> sink_;
  QIODevice* input_ = nullptr;  // the sink's own, gone with it
  QPointer<QIODevice> source_;
  QTimer feeder_;
  QByteArray chunk_;
  QAudioFormat format_;
};

}  // namespace vokt
