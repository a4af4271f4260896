#include "platform/sound_output.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>

#include "platform/program_volume.h"

namespace vokt {

SoundOutput::SoundOutput(ProgramVolume& volume, QObject* parent) : QObject(parent), volume_(volume) {
  connect(&volume_, &ProgramVolume::gainChanged, this, [this](double gain) {
    if (sink_) sink_->setVolume(gain);
  });
}

SoundOutput::~SoundOutput() {
  if (sink_) sink_->stop();
}

bool SoundOutput::deviceAvailable() { return !QMediaDevices::defaultAudioOutput().isNull(); }

bool SoundOutput::start(const QAudioFormat& format, QIODevice* source) {
  stop();
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull() || !source || !format.isValid() || !device.isFormatSupported(format)) return false;
  format_ = format;
  sink_ = std::make_unique<QAudioSink>(device, format);
  sink_->setVolume(volume_.gain());
  // A fifth of a second ahead: enough to ride out a busy moment of the user-interface thread,
  // which the output pulls on.
  sink_->setBufferSize(format.bytesForDuration(200000));
  sink_->start(source);
  if (sink_->error() != QAudio::NoError) {
    stop();
    return false;
  }
  return true;
}

void SoundOutput::stop() {
  if (!sink_) return;
  sink_->stop();
  // Deleting a sink runs the event loop for a moment (the sound system's last callbacks);
  // inside a handler that would run other handlers, so it goes once the handler is done.
  sink_.release()->deleteLater();
}

void SoundOutput::suspend() {
  if (sink_) sink_->suspend();
}

void SoundOutput::resume() {
  if (sink_) sink_->resume();
}

// A pull that came up short (an underrun) leaves the stream running: it picks up again.
bool SoundOutput::running() const {
  return sink_ && (sink_->error() == QAudio::NoError || sink_->error() == QAudio::UnderrunError) &&
         sink_->state() != QAudio::StoppedState;
}

qint64 SoundOutput::processedUs() const { return sink_ ? sink_->processedUSecs() : 0; }

qsizetype SoundOutput::bufferedBytes() const { return sink_ ? sink_->bufferSize() - sink_->bytesFree() : 0; }

}  // namespace vokt
