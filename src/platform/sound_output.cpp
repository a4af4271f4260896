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

SoundOutput::~SoundOutput() { stop(); }

bool SoundOutput::deviceAvailable() { return !QMediaDevices::defaultAudioOutput().isNull(); }

bool SoundOutput::start(const QAudioFormat& format, QIODevice* source) {
  stop();
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull() || !source || !format.isValid() || !device.isFormatSupported(format)) return false;
  format_ = format;
  sink_ = std::make_unique<QAudioSink>(device, format);
  sink_->setVolume(volume_.gain());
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
  sink_.reset();
}

void SoundOutput::suspend() {
  if (sink_) sink_->suspend();
}

void SoundOutput::resume() {
  if (sink_) sink_->resume();
}

bool SoundOutput::running() const {
  return sink_ && sink_->error() == QAudio::NoError && sink_->state() != QAudio::StoppedState;
}

qint64 SoundOutput::processedUs() const { return sink_ ? sink_->processedUSecs() : 0; }

qsizetype SoundOutput::bufferedBytes() const { return sink_ ? sink_->bufferSize() - sink_->bytesFree() : 0; }

}  // namespace vokt
