#pragma once
// One stream of PCM sound to the desktop's default output, pulled by the sound system from a
// source that must never block. Where there is no output device (no sound server, a CI box)
// everything here is silent and harmless: starting fails quietly and nothing waits.

#include <QAudioFormat>
#include <QObject>
#include <QPointer>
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

  // Opens the default output in `format` and starts pulling from `source` (not owned: it must
  // outlive this output or the next `stop`). Any stream already running stops first. Returns
  // false, quietly, when there is no device or it refuses the format.
  bool start(const QAudioFormat& format, QIODevice* source);
  // Stops at once; the source is not read any more. Returns at once.
  void stop();
  void suspend();
  void resume();
  bool running() const;
  // Microseconds of sound the device has taken from the source since `start`.
  qint64 processedUs() const;
  // Bytes the device buffers ahead of what is heard, for clocks that want the heard position.
  qsizetype bufferedBytes() const;
  QAudioFormat format() const { return format_; }

 private:
  ProgramVolume& volume_;
  std::unique_ptr<QAudioSink> sink_;
  QAudioFormat format_;
};

}  // namespace vokt
