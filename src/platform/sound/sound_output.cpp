// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/sound_output.h"

#include <pulse/context.h>
#include <pulse/rtclock.h>
#include <pulse/stream.h>
#include <pulse/timeval.h>

#include <QIODevice>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/program_volume.h"
#include "platform/sound/sound_server.h"

namespace vokt {
namespace {

// How often a stream that keeps time while the server is away takes its sound.
constexpr pa_usec_t kPaceUs = 100'000;
// A source that ran dry is looked at again this soon, then less often while it stays dry (a
// movie's sound at its end): the server asks for more only as it plays, and a stream short of
// its start, or run out, plays nothing.
constexpr pa_usec_t kRefillUs = 20'000;
constexpr int kRefillBackOffs = 4;  // at most 16 times as long

}  // namespace

// The stream as the server's thread sees it. Everything but `gain` is touched only with the
// server's lock held.
struct SoundOutput::Link final : SoundServerClient {
  SoundServer& server = SoundServer::instance();
  pa_sample_spec sampleSpec{};
  pa_buffer_attr attr{};
  std::size_t frameBytes = 2;
  QIODevice* source = nullptr;
  pa_stream* stream = nullptr;
  bool ready = false;  // the stream takes sound
  bool live = false;   // a server was there at the start or came since
  bool suspended = false;
  QByteArray held;            // taken from the source and not yet given to a server
  std::uint64_t written = 0;  // bytes given to the current stream
  qint64 lostUs = 0;          // sound of earlier streams, all of it counted as played
  // While the server is away the source is taken at the rate it would be heard (and
  // dropped), so a clock that follows the sound goes on; else it waits where it was.
  bool keepsTime = false;
  pa_time_event* pace = nullptr;
  pa_time_event* refill = nullptr;
  int dryLooks = 0;       // looks in a row that found the source dry
  pa_usec_t pacedTo = 0;  // the steady time up to which the source was taken while away
  std::vector<char> scratch;
  std::atomic<double> gain = 1.0;

  qint64 usOf(std::uint64_t bytes) const {
    return qint64(bytes / frameBytes * 1000000 / std::max<std::uint32_t>(sampleSpec.rate, 1));
  }

  bool connectTo(pa_context* context) override {
    if (!source || stream) return true;
    stopPacing();
    stream = pa_stream_new(context, "sound", &sampleSpec, nullptr);
    if (!stream) return false;
    pa_stream_set_state_callback(stream, &Link::onState, this);
    pa_stream_set_write_callback(stream, &Link::onWrite, this);
    // The server keeps the whole buffer and asks for the next half of it at a time, so the
    // sound library's thread wakes a few times a second; the device is asked for a latency
    // to match, rather than left at its own (seconds, for an idle null sink).
    const auto flags = pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                                         PA_STREAM_ADJUST_LATENCY | (suspended ? PA_STREAM_START_CORKED : 0));
    if (pa_stream_connect_playback(stream, nullptr, &attr, flags, nullptr, nullptr) < 0) {
      drop();
      return false;
    }
    return true;
  }

  void disconnected() override {
    drop();
    startPacing();
  }

  void startPacing() {
    if (!keepsTime || !source) return;
    pacedTo = pa_rtclock_now();
    armPace();
  }

  void armPace() {
    pa_mainloop_api* api = server.api();
    if (!api) return;
    timeval when;
    pa_timeval_add(pa_gettimeofday(&when), kPaceUs);
    if (pace)
      api->time_restart(pace, &when);
    else
      pace = api->time_new(api, &when, &Link::onPace, this);
  }

  void stopPacing() {
    if (pace) server.api()->time_free(pace);
    pace = nullptr;
  }

  static void onPace(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
    static_cast<Link*>(self)->paceOn();
  }

  // Takes and drops the sound of the time since the last call, as a device would play it.
  void paceOn() {
    if (stream || !source) return;
    const pa_usec_t now = pa_rtclock_now();
    if (!suspended) {
      std::size_t bytes = std::size_t((now - pacedTo) * sampleSpec.rate / 1000000) * frameBytes;
      const std::size_t fromHeld = std::min(bytes, std::size_t(held.size()));
      held.remove(0, qsizetype(fromHeld));
      std::size_t taken = fromHeld;
      scratch.resize(std::max<std::size_t>(scratch.size(), 4096 * frameBytes));
      while (taken < bytes) {
        const qint64 n = source->read(scratch.data(), qint64(std::min(bytes - taken, scratch.size())));
        if (n <= 0) break;  // dry: a device would wait too
        taken += std::size_t(n);
      }
      lostUs += usOf(taken);
    }
    pacedTo = now;
    armPace();
  }

  void armRefill() {
    pa_mainloop_api* api = server.api();
    if (!api) return;
    timeval when;
    pa_timeval_add(pa_gettimeofday(&when), kRefillUs << std::min(dryLooks++, kRefillBackOffs));
    if (refill)
      api->time_restart(refill, &when);
    else
      refill = api->time_new(api, &when, &Link::onRefill, this);
  }

  static void onRefill(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
    auto* link = static_cast<Link*>(self);
    if (link->stream && link->ready) link->fill(pa_stream_writable_size(link->stream));
  }

  // Lets the stream go; what it was given counts as heard.
  void drop() {
    if (refill) server.api()->time_free(refill);
    refill = nullptr;
    if (!stream) return;
    pa_stream_set_write_callback(stream, nullptr, nullptr);
    switch (pa_stream_get_state(stream)) {
      case PA_STREAM_CREATING:
        // Not yet made on the server: it is ended there once it is, and let go then.
        pa_stream_set_state_callback(stream, &Link::onOrphanState, nullptr);
        break;
      case PA_STREAM_READY:
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
        break;
      default:
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_unref(stream);
        break;
    }
    stream = nullptr;
    ready = false;
    lostUs += usOf(written);
    written = 0;
  }

  static void onState(pa_stream* s, void* self) {
    auto* link = static_cast<Link*>(self);
    switch (pa_stream_get_state(s)) {
      case PA_STREAM_READY:
        link->ready = link->live = true;
        link->fill(pa_stream_writable_size(s));
        break;
      case PA_STREAM_FAILED:
      case PA_STREAM_TERMINATED:
        // The server stayed (else the connection tells first): made again at its next try.
        link->drop();
        link->startPacing();
        link->server.retryLater(link);
        break;
      default:
        break;
    }
  }

  static void onOrphanState(pa_stream* s, void*) {
    switch (pa_stream_get_state(s)) {
      case PA_STREAM_READY:
        pa_stream_disconnect(s);
        break;
      case PA_STREAM_FAILED:
      case PA_STREAM_TERMINATED:
        pa_stream_set_state_callback(s, nullptr, nullptr);
        pa_stream_unref(s);
        break;
      default:
        break;
    }
  }

  static void onWrite(pa_stream*, std::size_t bytes, void* self) { static_cast<Link*>(self)->fill(bytes); }

  // Moves up to `bytes` of sound from what is held and the source into the stream.
  void fill(std::size_t bytes) {
    if (!ready || suspended || !source || bytes == std::size_t(-1)) return;
    bytes -= bytes % frameBytes;
    while (bytes > 0) {
      void* buffer = nullptr;
      std::size_t room = bytes;
      if (pa_stream_begin_write(stream, &buffer, &room) < 0 || !buffer) return;
      room = std::min(room, bytes);
      room -= room % frameBytes;
      if (room == 0) {
        pa_stream_cancel_write(stream);
        return;
      }
      auto* out = static_cast<char*>(buffer);
      std::size_t got = std::min<std::size_t>(room, std::size_t(held.size()));
      std::memcpy(out, held.constData(), got);
      held.remove(0, qsizetype(got));
      if (got < room) {
        const qint64 n = source->read(out + got, qint64(room - got));
        if (n > 0) got += std::size_t(n);
      }
      // Whole frames only; a part of one waits for the rest.
      const std::size_t whole = got - got % frameBytes;
      if (whole < got) held.prepend(out + whole, qsizetype(got - whole));
      if (whole == 0) {
        pa_stream_cancel_write(stream);
        armRefill();
        return;
      }
      dryLooks = 0;
      applyGain(out, whole);
      if (pa_stream_write(stream, out, whole, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
      written += whole;
      bytes -= whole;
      if (whole < room) {
        armRefill();  // the source ran dry: its readyRead, or a look soon, brings the rest
        return;
      }
    }
  }

  // The program's volume, on the samples (16-bit): the desktop's own level of the stream is
  // left to the reader's mixer.
  void applyGain(char* data, std::size_t bytes) const {
    const double g = gain.load(std::memory_order_relaxed);
    if (g >= 1.0) return;
    const int scale = int(std::lround(std::max(g, 0.0) * 65536.0));
    auto* samples = reinterpret_cast<std::int16_t*>(data);
    for (std::size_t i = 0; i < bytes / 2; ++i) samples[i] = std::int16_t((int(samples[i]) * scale) >> 16);
  }

  qint64 playedUs() const {
    qint64 us = lostUs;
    pa_usec_t t = 0;
    if (stream && ready && pa_stream_get_time(stream, &t) == 0)
      us += std::min<qint64>(qint64(t), usOf(written));
    return us;
  }

  void cork(bool on) {
    suspended = on;
    if (!on) pacedTo = pa_rtclock_now();  // nothing is taken for the time it stood
    if (!stream || !ready) return;
    if (pa_operation* op = pa_stream_cork(stream, on ? 1 : 0, nullptr, nullptr)) pa_operation_unref(op);
    if (!on) fill(pa_stream_writable_size(stream));
  }
};

SoundOutput::SoundOutput(ProgramVolume& volume, QObject* parent) : QObject(parent), volume_(volume) {
  connect(&volume_, &ProgramVolume::gainChanged, this, [this](double gain) {
    if (link_) link_->gain = gain;
  });
}

SoundOutput::~SoundOutput() { stop(); }

bool SoundOutput::deviceAvailable() { return SoundServer::instance().available(); }

bool SoundOutput::start(const SoundFormat& format, QIODevice* source, qint64 bufferUs) {
  stop();
  if (!source || !format.isValid()) return false;
  auto link = std::make_shared<Link>();
  link->sampleSpec.format = PA_SAMPLE_S16LE;
  link->sampleSpec.rate = std::uint32_t(format.sampleRate);
  link->sampleSpec.channels = std::uint8_t(std::clamp(format.channels, 0, 255));
  if (!pa_sample_spec_valid(&link->sampleSpec)) return false;
  link->frameBytes = pa_frame_size(&link->sampleSpec);
  const auto buffer = std::uint32_t(format.bytesForDuration(bufferUs));
  link->attr.maxlength = std::uint32_t(-1);
  link->attr.tlength = buffer;
  link->attr.prebuf = std::uint32_t(-1);
  link->attr.minreq = std::uint32_t(buffer / 2);
  link->attr.fragsize = std::uint32_t(-1);
  link->gain = volume_.gain();
  link->keepsTime = keepsTime_;
  link->source = source;
  format_ = format;
  // What the source has now is taken at once: a resumed track is on its way when this returns.
  link->held.resize(qsizetype(buffer - buffer % link->frameBytes));
  const qint64 got = source->read(link->held.data(), link->held.size());
  link->held.resize(qsizetype(std::max<qint64>(got, 0)));
  connect(source, &QIODevice::readyRead, this, &SoundOutput::feed);
  source_ = source;
  link_ = link;
  SoundServerLock hold(link->server);
  link->live = link->server.attach(link.get());
  return link->live;
}

void SoundOutput::feed() {
  if (!link_) return;
  SoundServerLock hold(link_->server);
  if (link_->stream && link_->ready) link_->fill(pa_stream_writable_size(link_->stream));
}

void SoundOutput::stop() {
  if (!link_) return;
  const std::shared_ptr<Link> link = std::move(link_);
  if (source_) disconnect(source_, &QIODevice::readyRead, this, &SoundOutput::feed);
  source_ = nullptr;
  SoundServerLock hold(link->server);
  link->server.detach(link.get());
  link->stopPacing();
  link->drop();
  link->source = nullptr;
}

void SoundOutput::suspend() {
  if (!link_) return;
  SoundServerLock hold(link_->server);
  link_->cork(true);
}

void SoundOutput::resume() {
  if (!link_) return;
  SoundServerLock hold(link_->server);
  link_->cork(false);
}

bool SoundOutput::running() const {
  if (!link_) return false;
  SoundServerLock hold(link_->server);
  return link_->live;
}

qint64 SoundOutput::processedUs() const {
  if (!link_) return 0;
  SoundServerLock hold(link_->server);
  return link_->playedUs();
}

}  // namespace vokt
