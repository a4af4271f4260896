// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/sound_output.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>
#include <algorithm>

#include "base/program_volume.h"

namespace vokt {

SoundOutput::SoundOutput(ProgramVolume& volume, QObject* parent) : QObject(parent), volume_(volume) {
  connect(&volume_, &ProgramVolume::gainChanged, this, [this](double gain) {
    if (sink_) sink_->setVolume(gain);
  });
  connect(&feeder_, &QTimer::timeout, this, &SoundOutput::feed);
}

SoundOutput::~SoundOutput() {
  if (sink_) sink_->stop();
}

bool SoundOutput::deviceAvailable() { return !QMediaDevices::defaultAudioOutput().isNull(); }

bool SoundOutput::start(const QAudioFormat& format, QIODevice* source, qint64 bufferUs) {
  stop();
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull() || !source || !format.isValid() || !device.isFormatSupported(format)) return false;
  format_ = format;
  sink_ = std::make_unique<QAudioSink>(device, format);
  sink_->setVolume(volume_.gain());
  sink_->setBufferSize(format.bytesForDuration(bufferUs));
  // We write into the output ourselves: its own pulling waits a period before the first
  // read, and then wakes the user-interface thread for every few milliseconds of sound.
  input_ = sink_->start();
  if (!input_ || sink_->error() != QAudio::NoError) {
    stop();
    return false;
  }
  source_ = source;
  connect(source, &QIODevice::readyRead, this, &SoundOutput::feed);
  // Four top-ups per buffer: a late one still finds sound buffered.
  feeder_.start(int(std::max<qint64>(bufferUs / 4000, 1)));
  feed();
  return true;
}

void SoundOutput::feed() {
  if (!input_ || !source_ || sink_->state() == QAudio::SuspendedState) return;
  const int frameBytes = std::max(format_.bytesPerFrame(), 1);
  qsizetype room = sink_->bytesFree() / frameBytes * frameBytes;
  if (chunk_.size() < room) chunk_.resize(room);
  while (room > 0) {
    const qint64 got = source_->read(chunk_.data(), room);
    if (got <= 0) break;
    const qint64 put = input_->write(chunk_.constData(), got);
    if (put < got) break;  // the output failed; it reports that itself
    room -= got;
  }
}

void SoundOutput::stop() {
  feeder_.stop();
  if (source_) disconnect(source_, &QIODevice::readyRead, this, &SoundOutput::feed);
  source_ = nullptr;
  input_ = nullptr;
  if (!sink_) return;
  sink_->stop();
  // Deleting a sink runs the event loop for a moment (the sound system's last callbacks);
  // inside a handler that would run other handlers, so it goes once the handler is done.
  sink_.release()->deleteLater();
}

void SoundOutput::suspend() {
  if (!sink_) return;
  feeder_.stop();
  sink_->suspend();
}

void SoundOutput::resume() {
  if (!sink_) return;
  sink_->resume();
  feeder_.start();
  feed();
}

// An underrun (the source ran dry for a moment) leaves the stream running: it picks up again.
bool SoundOutput::running() const {
  return sink_ && (sink_->error() == QAudio::NoError || sink_->error() == QAudio::UnderrunError) &&
         sink_->state() != QAudio::StoppedState;
}

qint64 SoundOutput::processedUs() const { return sink_ ? sink_->processedUSecs() : 0; }

qsizetype SoundOutput::bufferedBytes() const { return sink_ ? sink_->bufferSize() - sink_->bytesFree() : 0; }

}  // namespace vokt
