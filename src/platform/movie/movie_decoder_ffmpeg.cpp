// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <deque>
#include <mutex>

#include "base/movie_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace vokt {

namespace {

// Packets of one stream kept while the other stream's reader catches up. A movie interleaves
// its sound and pictures closely; this many packets ahead means something is wrong with it.
constexpr std::size_t kBacklogPackets = 512;
// A decoder that reports this many errors in a row has nothing left worth showing.
constexpr int kErrorsInARow = 64;
constexpr std::int64_t kRoundingUs = 2;
// Pictures wider or taller than this are a damaged header: no disc's movie comes near it, and
// the decoders would ask for gigabytes.
constexpr int kMaxPictureSide = 4096;

// Times from damaged stamps reach the ends of the range: sums and differences stop there.
std::int64_t addClamped(std::int64_t a, std::int64_t b) {
  std::int64_t sum;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? INT64_MAX : INT64_MIN;
}

// Sound a sound output can play: a damaged header can declare a rate of millions, for which
// the resampler alone would take gigabytes.
bool playableSound(int rate, int channels) {
  return rate >= 1000 && rate <= 384000 && channels >= 1 && channels <= 8;
}

QString errorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  QString s = QString::fromUtf8(text);
  if (!s.isEmpty()) s[0] = s[0].toLower();
  return s;
}

// A codec tag as the file writes it: four characters when they are printable ("IV50").
QString fourcc(unsigned tag, AVCodecID id) {
  QString s;
  for (int i = 0; i < 4; ++i) {
    const unsigned c = (tag >> (8 * i)) & 0xFF;
    if (c < 0x20 || c > 0x7E) {
      s.clear();
      break;
    }
    s += QChar(char16_t(c));
  }
  s = s.trimmed();
  if (!s.isEmpty()) return s;
  if (tag != 0) return QStringLiteral("0x%1").arg(tag, 8, 16, QLatin1Char('0'));
  return QString::fromUtf8(avcodec_get_name(id));
}

struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using Packet = std::unique_ptr<AVPacket, PacketFree>;

struct Decoder {
  AVCodecContext* ctx = nullptr;
  int stream = -1;
  std::deque<Packet> backlog;
  bool flushed = false;  // the end-of-stream packet has been sent
  int errors = 0;

  void reset() {
    backlog.clear();
    flushed = false;
    errors = 0;
    if (ctx) avcodec_flush_buffers(ctx);
  }
  ~Decoder() { avcodec_free_context(&ctx); }
};

// The file is read through the libraries' I/O callbacks, wherever it lies.
struct FileReader {
  std::unique_ptr<DiscFile> file;
  qint64 pos = 0;

  static int read(void* opaque, uint8_t* buffer, int size) {
    auto* r = static_cast<FileReader*>(opaque);
    const qint64 got = r->file->readAt(r->pos, reinterpret_cast<char*>(buffer), size);
    if (got < 0) return AVERROR(EIO);
    if (got == 0) return AVERROR_EOF;
    r->pos += got;
    return int(got);
  }

  static int64_t seek(void* opaque, int64_t offset, int whence) {
    auto* r = static_cast<FileReader*>(opaque);
    const qint64 size = r->file->size();
    switch (whence & ~AVSEEK_FORCE) {
      case AVSEEK_SIZE:
        return size;
      case SEEK_SET:
        break;
      case SEEK_CUR:
        offset += r->pos;
        break;
      case SEEK_END:
        offset += size;
        break;
      default:
        return AVERROR(EINVAL);
    }
    if (offset < 0) return AVERROR(EINVAL);
    r->pos = offset;
    return offset;
  }
};

int interrupted(void* opaque) {
  const auto* cancel = static_cast<const std::atomic<bool>*>(opaque);
  return cancel && cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

}  // namespace

class FfmpegMovieDecoder final : public MovieDecoder {
 public:
  explicit FfmpegMovieDecoder(QSize box);
  ~FfmpegMovieDecoder() override;
  QString open(std::unique_ptr<DiscFile> file, const std::atomic<bool>* cancel) override;
  bool hasVideo() const override;
  bool hasAudio() const override;
  std::int64_t durationUs() const override;
  std::int64_t frameDurationUs() const override;
  QSize pictureSize() const override;
  QString videoCodec() const override;
  QString audioCodec() const override;
  int audioRate() const override;
  int audioChannels() const override;
  void setOutputRate(int rate) override;
  void setAudioWanted(bool wanted) override;
  Step nextFrame(MovieFrame& out) override;
  Step nextSound(MovieSound& out) override;
  void seek(std::int64_t targetUs) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

struct FfmpegMovieDecoder::Impl {
  QSize box;
  AVFormatContext* ic = nullptr;
  Decoder video, audio;
  AVFrame* frame = nullptr;
  AVFrame* firstFrame = nullptr;  // decoded when opening, until the first step takes it
  bool demuxEnded = false;
  bool audioWanted = true;
  std::int64_t startUs = 0;
  std::int64_t durationUs = 0;
  std::int64_t frameUs = 66'667;
  QSize outSize;

  SwsContext* sws = nullptr;
  SwrContext* swr = nullptr;
  int swrInRate = 0, swrInFormat = -1;
  AVChannelLayout swrInLayout{};
  int outRate = 0;
  int outChannels = 2;

  // After a seek: pictures ending before this are skipped, sound before it is cut.
  std::int64_t skipUntilUs = -1;
  // Where the next sound starts; unknown (-1) until the first sound after opening or a seek.
  std::int64_t soundPosUs = -1;
  std::int64_t lastFramePtsUs = -1;

  FileReader reader;
  AVIOContext* io = nullptr;

  ~Impl() {
    sws_freeContext(sws);
    swr_free(&swr);
    av_channel_layout_uninit(&swrInLayout);
    av_frame_free(&frame);
    av_frame_free(&firstFrame);
    avformat_close_input(&ic);
    // Our own I/O context outlives the format context that used it.
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
  }

  std::int64_t toUs(std::int64_t ts, int stream) const {
    if (ts == AV_NOPTS_VALUE) return -1;
    const std::int64_t us = av_rescale_q(ts, ic->streams[stream]->time_base, AV_TIME_BASE_Q);
    return addClamped(us, startUs == INT64_MIN ? INT64_MAX : -startUs);
  }

  // Reads one packet into the backlog of its stream. False once the file has ended.
  bool readPacket() {
    if (demuxEnded) return false;
    Packet p(av_packet_alloc());
    if (!p || av_read_frame(ic, p.get()) < 0) {
      demuxEnded = true;
      return false;
    }
    if (p->stream_index == video.stream && video.ctx) {
      video.backlog.push_back(std::move(p));
    } else if (p->stream_index == audio.stream && audio.ctx && audioWanted) {
      audio.backlog.push_back(std::move(p));
    }
    return true;
  }

  enum class Fed { Fed, Blocked, Done };
  // Gives the decoder its next packet, reading the file as needed.
  Fed feed(Decoder& dec, const Decoder& other) {
    while (dec.backlog.empty()) {
      if (demuxEnded) {
        if (dec.flushed) return Fed::Done;
        avcodec_send_packet(dec.ctx, nullptr);
        dec.flushed = true;
        return Fed::Fed;
      }
      if (other.ctx && other.backlog.size() >= kBacklogPackets) return Fed::Blocked;
      readPacket();
    }
    Packet p = std::move(dec.backlog.front());
    dec.backlog.pop_front();
    // A packet the decoder refuses (a damaged or cut-off frame) is passed over.
    if (avcodec_send_packet(dec.ctx, p.get()) < 0 && ++dec.errors > kErrorsInARow) return Fed::Done;
    return Fed::Fed;
  }

  // Receives the decoder's next frame into `frame`.
  Step receive(Decoder& dec, const Decoder& other) {
    for (;;) {
      const int r = avcodec_receive_frame(dec.ctx, frame);
      if (r == 0) return Step::Got;
      if (r == AVERROR_EOF) return Step::End;
      if (r != AVERROR(EAGAIN) && ++dec.errors > kErrorsInARow) return Step::End;
      switch (feed(dec, other)) {
        case Fed::Fed:
          break;
        case Fed::Blocked:
          return Step::Blocked;
        case Fed::Done:
          return Step::End;
      }
    }
  }

  // Reads on to the first keyframe's packet that carries a time and gives that time (what
  // was read stays in the backlogs); a very large number when there is none. Pictures before
  // it cannot be decoded.
  std::int64_t firstKeyframeUs() {
    for (std::size_t seen = 0;; ++seen) {
      while (seen >= video.backlog.size()) {
        if (!readPacket()) return INT64_MAX;
        if (audio.backlog.size() > kBacklogPackets) return INT64_MAX;
      }
      const AVPacket* p = video.backlog[seen].get();
      const std::int64_t ts = p->pts != AV_NOPTS_VALUE ? p->pts : p->dts;
      if ((p->flags & AV_PKT_FLAG_KEY) && ts != AV_NOPTS_VALUE) return toUs(ts, video.stream);
    }
  }

  void convert(MovieFrame& out) {
    const auto format = AVPixelFormat(frame->format);
    const QSize size = outSize.isValid() ? outSize : QSize(frame->width, frame->height);
    const int flags = size == QSize(frame->width, frame->height) ? SWS_POINT : SWS_BICUBIC;
    sws = sws_getCachedContext(sws, frame->width, frame->height, format, size.width(), size.height(),
                               AV_PIX_FMT_RGB32, flags, nullptr, nullptr, nullptr);
    // The converter's vector code writes past the end of short rows and small pictures, so
    // the picture gets rows padded to 64 bytes and a spare row behind it.
    const int stride = FFALIGN(size.width() * 4, 64);
    auto* pixels = static_cast<uchar*>(av_malloc(std::size_t(stride) * std::size_t(size.height() + 1)));
    if (!sws || !pixels) {
      av_free(pixels);
      out.image = QImage(size, QImage::Format_RGB32);
      out.image.fill(Qt::black);
      return;
    }
    out.image = QImage(pixels, size.width(), size.height(), stride, QImage::Format_RGB32, &av_free, pixels);
    std::uint8_t* dst[4] = {pixels, nullptr, nullptr, nullptr};
    int dstStride[4] = {stride, 0, 0, 0};
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
  }

  bool convertSound(MovieSound& out) {
    // A rate or channel count the header did not declare may still turn up in a damaged file.
    if (!playableSound(frame->sample_rate, std::max(1, frame->ch_layout.nb_channels))) return false;
    AVChannelLayout in{};
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.nb_channels == 0)
      av_channel_layout_default(&in, std::max(1, frame->ch_layout.nb_channels));
    else
      av_channel_layout_copy(&in, &frame->ch_layout);
    if (!swr || swrInRate != frame->sample_rate || swrInFormat != frame->format ||
        av_channel_layout_compare(&swrInLayout, &in) != 0) {
      swr_free(&swr);
      AVChannelLayout outLayout{};
      av_channel_layout_default(&outLayout, outChannels);
      if (swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_S16, outRate, &in,
                              AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr) < 0 ||
          swr_init(swr) < 0)
        swr_free(&swr);
      av_channel_layout_uninit(&outLayout);
      swrInRate = frame->sample_rate;
      swrInFormat = frame->format;
      av_channel_layout_uninit(&swrInLayout);
      av_channel_layout_copy(&swrInLayout, &in);
    }
    av_channel_layout_uninit(&in);
    if (!swr || frame->sample_rate <= 0) return false;

    const int capacity = swr_get_out_samples(swr, frame->nb_samples);
    if (capacity <= 0) return false;
    const int bytesPerSample = 2 * outChannels;
    out.pcm.resize(qsizetype(capacity) * bytesPerSample);
    auto* dst = reinterpret_cast<std::uint8_t*>(out.pcm.data());
    const int got = swr_convert(swr, &dst, capacity, const_cast<const std::uint8_t**>(frame->extended_data),
                                frame->nb_samples);
    if (got <= 0) return false;
    out.pcm.resize(qsizetype(got) * bytesPerSample);

    // The sound runs on from where it started; its own stamps only place the first piece.
    if (soundPosUs < 0) {
      const std::int64_t pts = toUs(frame->best_effort_timestamp, audio.stream);
      soundPosUs = pts >= 0 ? pts : std::max<std::int64_t>(skipUntilUs, 0);
    }
    out.ptsUs = soundPosUs;
    const std::int64_t lengthUs = std::int64_t(got) * 1'000'000 / outRate;
    // A damaged stamp near the end of the range must not carry the position past it.
    soundPosUs = addClamped(soundPosUs, lengthUs);

    if (skipUntilUs > out.ptsUs) {
      // Sound from before the place sought is cut, to the sample. Both are at or after the
      // start, so their distance is in range; a piece that ends before the place is dropped
      // whole, and what is left of the distance is shorter than the piece, whose samples
      // times a million fit easily.
      const std::int64_t behindUs = skipUntilUs - out.ptsUs;
      if (behindUs >= lengthUs) return false;
      const qsizetype cut = qsizetype(behindUs * outRate / 1'000'000) * bytesPerSample;
      if (cut >= out.pcm.size()) return false;
      out.pcm.remove(0, cut);
      out.ptsUs = skipUntilUs;
    }
    return true;
  }
};

FfmpegMovieDecoder::FfmpegMovieDecoder(QSize box) : d(std::make_unique<Impl>()) {
  static std::once_flag quiet;
  // Damaged files make the libraries talk a lot; the player reports what matters itself.
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
  d->box = box;
}

FfmpegMovieDecoder::~FfmpegMovieDecoder() = default;

QString FfmpegMovieDecoder::open(std::unique_ptr<DiscFile> file, const std::atomic<bool>* cancel) {
  if (!file) return errorText(AVERROR(ENOENT));
  constexpr int kBuffer = 32 * 1024;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBuffer));
  d->reader.file = std::move(file);
  d->io = buffer ? avio_alloc_context(buffer, kBuffer, 0, &d->reader, &FileReader::read, nullptr,
                                      &FileReader::seek)
                 : nullptr;
  if (!d->io) {
    av_free(buffer);
    return QStringLiteral("out of memory");
  }
  d->ic = avformat_alloc_context();
  if (!d->ic) return QStringLiteral("out of memory");
  d->ic->pb = d->io;
  d->ic->flags |= AVFMT_FLAG_CUSTOM_IO;
  d->ic->interrupt_callback.callback = &interrupted;
  d->ic->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(cancel);
  int r = avformat_open_input(&d->ic, nullptr, nullptr, nullptr);
  if (r < 0) {
    // avformat_open_input frees the context when it fails.
    if (r == AVERROR_INVALIDDATA) return QStringLiteral("not a movie file");
    return errorText(r);
  }
  r = avformat_find_stream_info(d->ic, nullptr);
  if (r < 0) return errorText(r);

  QString refusal;
  auto openDecoder = [&](Decoder& dec, AVMediaType type) {
    const int index = av_find_best_stream(d->ic, type, -1, -1, nullptr, 0);
    if (index < 0) return;
    const AVCodecParameters* par = d->ic->streams[index]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    const QString kind = type == AVMEDIA_TYPE_VIDEO ? QStringLiteral("video") : QStringLiteral("sound");
    if (!codec) {
      refusal =
          QStringLiteral("no decoder for %1 format %2").arg(kind, fourcc(par->codec_tag, par->codec_id));
      return;
    }
    if (type == AVMEDIA_TYPE_AUDIO && !playableSound(par->sample_rate, par->ch_layout.nb_channels)) {
      refusal = QStringLiteral("cannot play sound of %1 channels at %2 Hz")
                    .arg(par->ch_layout.nb_channels)
                    .arg(par->sample_rate);
      return;
    }
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    if (!ctx || avcodec_parameters_to_context(ctx, par) < 0) {
      avcodec_free_context(&ctx);
      return;
    }
    ctx->thread_count = 1;
    ctx->pkt_timebase = d->ic->streams[index]->time_base;
    if ((r = avcodec_open2(ctx, codec, nullptr)) < 0) {
      refusal = QStringLiteral("cannot decode %1 format %2: %3")
                    .arg(kind, fourcc(par->codec_tag, par->codec_id), errorText(r));
      avcodec_free_context(&ctx);
      return;
    }
    dec.ctx = ctx;
    dec.stream = index;
  };
  openDecoder(d->video, AVMEDIA_TYPE_VIDEO);
  const QString videoRefusal = refusal;
  // A movie whose sound cannot be decoded still plays, silently.
  openDecoder(d->audio, AVMEDIA_TYPE_AUDIO);
  if (!d->video.ctx && !videoRefusal.isEmpty()) return videoRefusal;
  if (!d->video.ctx && !d->audio.ctx)
    return refusal.isEmpty() ? QStringLiteral("no pictures or sound in it") : refusal;

  d->frame = av_frame_alloc();
  if (!d->frame) return QStringLiteral("out of memory");
  d->startUs = d->ic->start_time != AV_NOPTS_VALUE ? d->ic->start_time : 0;
  if (d->ic->duration > 0) {
    d->durationUs = d->ic->duration;
  } else if (d->video.ctx) {
    const AVStream* st = d->ic->streams[d->video.stream];
    if (st->duration > 0) d->durationUs = av_rescale_q(st->duration, st->time_base, AV_TIME_BASE_Q);
  }
  if (d->video.ctx) {
    AVStream* st = d->ic->streams[d->video.stream];
    const AVRational rate = av_guess_frame_rate(d->ic, st, nullptr);
    if (rate.num > 0 && rate.den > 0)
      d->frameUs = std::clamp<std::int64_t>(av_rescale(1'000'000, rate.den, rate.num), 1000, 2'000'000);
    const int w = d->video.ctx->width, h = d->video.ctx->height;
    if (w > kMaxPictureSide || h > kMaxPictureSide)
      return QStringLiteral("cannot decode video format %1: pictures of %2 x %3")
          .arg(fourcc(st->codecpar->codec_tag, st->codecpar->codec_id))
          .arg(w)
          .arg(h);
    if (w > 0 && h > 0) {
      QSize shown(w, h);
      const AVRational sar = av_guess_sample_aspect_ratio(d->ic, st, nullptr);
      if (sar.num > 0 && sar.den > 0 && sar.num != sar.den)
        shown.setWidth(int(std::int64_t(w) * sar.num / sar.den));
      if (d->box.isValid() && shown != d->box) shown = shown.scaled(d->box, Qt::KeepAspectRatio);
      d->outSize = shown.expandedTo(QSize(1, 1));
    }
  }
  if (d->audio.ctx) {
    d->outRate = d->audio.ctx->sample_rate > 0 ? d->audio.ctx->sample_rate : 44100;
    d->outChannels = d->audio.ctx->ch_layout.nb_channels == 1 ? 1 : 2;
  }
  if (d->video.ctx) {
    const AVCodecParameters* par = d->ic->streams[d->video.stream]->codecpar;
    const QString format = fourcc(par->codec_tag, par->codec_id);
    // The first picture is decoded now and kept for the first step: a codec tag over another
    // codec's data, or a header whose size no decoder takes, gives no picture at all, and such
    // a movie is refused rather than shown as a black panel.
    d->firstFrame = av_frame_alloc();
    if (!d->firstFrame) return QStringLiteral("out of memory");
    if (d->receive(d->video, d->audio) != Step::Got)
      return QStringLiteral("cannot decode video format %1: no picture in it can be decoded").arg(format);
    av_frame_move_ref(d->firstFrame, d->frame);
  }
  return {};
}

bool FfmpegMovieDecoder::hasVideo() const { return d->video.ctx != nullptr; }
bool FfmpegMovieDecoder::hasAudio() const { return d->audio.ctx != nullptr; }
std::int64_t FfmpegMovieDecoder::durationUs() const { return d->durationUs; }
std::int64_t FfmpegMovieDecoder::frameDurationUs() const { return d->frameUs; }
QSize FfmpegMovieDecoder::pictureSize() const { return d->outSize; }

QString FfmpegMovieDecoder::videoCodec() const {
  return d->video.ctx ? QString::fromUtf8(d->video.ctx->codec->name) : QString();
}

QString FfmpegMovieDecoder::audioCodec() const {
  return d->audio.ctx ? QString::fromUtf8(d->audio.ctx->codec->name) : QString();
}
int FfmpegMovieDecoder::audioRate() const { return d->outRate; }
int FfmpegMovieDecoder::audioChannels() const { return d->outChannels; }
void FfmpegMovieDecoder::setOutputRate(int rate) {
  if (rate > 0) d->outRate = rate;
}
void FfmpegMovieDecoder::setAudioWanted(bool wanted) {
  d->audioWanted = wanted;
  if (!wanted) d->audio.backlog.clear();
}

MovieDecoder::Step FfmpegMovieDecoder::nextFrame(MovieFrame& out) {
  if (!d->video.ctx) return Step::End;
  for (;;) {
    if (d->firstFrame && d->firstFrame->buf[0]) {
      av_frame_move_ref(d->frame, d->firstFrame);
    } else {
      const Step s = d->receive(d->video, d->audio);
      if (s != Step::Got) return s;
    }
    std::int64_t pts = d->toUs(d->frame->best_effort_timestamp, d->video.stream);
    if (pts < 0) pts = d->lastFramePtsUs < 0 ? 0 : addClamped(d->lastFramePtsUs, d->frameUs);
    d->lastFramePtsUs = pts;
    // Pictures that were replaced before the place sought are decoded but not shown (times
    // are whole microseconds, so a picture's end may be a rounding off its successor's start).
    if (d->skipUntilUs >= 0 && addClamped(pts, d->frameUs) <= d->skipUntilUs + kRoundingUs) {
      av_frame_unref(d->frame);
      continue;
    }
    d->video.errors = 0;
    out.ptsUs = pts;
    d->convert(out);
    av_frame_unref(d->frame);
    return Step::Got;
  }
}

MovieDecoder::Step FfmpegMovieDecoder::nextSound(MovieSound& out) {
  if (!d->audio.ctx || !d->audioWanted) return Step::End;
  for (;;) {
    const Step s = d->receive(d->audio, d->video);
    if (s != Step::Got) return s;
    const bool got = d->convertSound(out);
    av_frame_unref(d->frame);
    if (got) {
      d->audio.errors = 0;
      return Step::Got;
    }
  }
}

void FfmpegMovieDecoder::seek(std::int64_t targetUs) {
  if (!d->ic) return;
  targetUs = std::clamp<std::int64_t>(targetUs, 0, std::max<std::int64_t>(d->durationUs, 0));
  // Some formats (MPEG program streams) land on a keyframe after the time asked for; the
  // seek then starts further back until the first picture read is not later than the target.
  for (std::int64_t back = 0;; back = back == 0 ? 500'000 : back * 2) {
    const std::int64_t from = std::max<std::int64_t>(targetUs - back, 0);
    const std::int64_t ts = addClamped(from, d->startUs);
    if (avformat_seek_file(d->ic, -1, INT64_MIN, ts, ts, 0) < 0 &&
        av_seek_frame(d->ic, -1, d->startUs, AVSEEK_FLAG_BACKWARD) < 0)
      av_seek_frame(d->ic, -1, 0, AVSEEK_FLAG_BYTE);
    d->video.reset();
    d->audio.reset();
    d->demuxEnded = false;
    if (from == 0 || !d->video.ctx || d->firstKeyframeUs() <= targetUs) break;
  }
  if (d->firstFrame) av_frame_unref(d->firstFrame);
  swr_free(&d->swr);
  d->skipUntilUs = targetUs;
  d->soundPosUs = -1;
  d->lastFramePtsUs = -1;
}

namespace {
MovieDecoder* createFfmpegMovieDecoder(QSize box) { return new FfmpegMovieDecoder(box); }
}  // namespace

#ifndef VOKT_MOVIE_MODULE
void linkMovieDecoder() { setMovieDecoderFactory(&createFfmpegMovieDecoder); }
#endif

}  // namespace vokt

#ifdef VOKT_MOVIE_MODULE
// What the program looks up when it loads this file as its movie module.
extern "C" __attribute__((visibility("default"))) vokt::MovieDecoder* vokt_create_movie_decoder(QSize box) {
  return vokt::createFfmpegMovieDecoder(box);
}
#endif
