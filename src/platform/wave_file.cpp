#include "platform/wave_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace vokt {
namespace {

constexpr int kMaxChannels = 8;
constexpr int kMaxRate = 384000;

struct StoredFormat {
  int tag;
  int bits;
};

StoredFormat storedFormat(int format) {
  const int subtype = format & SF_FORMAT_SUBMASK;
  const int tag = [subtype] {
    switch (subtype) {
      case SF_FORMAT_PCM_U8:
      case SF_FORMAT_PCM_16:
      case SF_FORMAT_PCM_24:
      case SF_FORMAT_PCM_32:
        return 1;
      case SF_FORMAT_MS_ADPCM:
        return 2;
      case SF_FORMAT_FLOAT:
      case SF_FORMAT_DOUBLE:
        return 3;
      case SF_FORMAT_ALAW:
        return 6;
      case SF_FORMAT_ULAW:
        return 7;
      case SF_FORMAT_IMA_ADPCM:
        return 0x11;
      default:
        return 0;
    }
  }();
  const int bits = [subtype] {
    switch (subtype) {
      case SF_FORMAT_PCM_U8:
      case SF_FORMAT_PCM_S8:
      case SF_FORMAT_ALAW:
      case SF_FORMAT_ULAW:
        return 8;
      case SF_FORMAT_PCM_24:
        return 24;
      case SF_FORMAT_PCM_32:
      case SF_FORMAT_FLOAT:
        return 32;
      case SF_FORMAT_DOUBLE:
        return 64;
      default:
        return 16;
    }
  }();
  return {(format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAVEX ? 0xFFFE : tag, bits};
}

// libsndfile's reader of "LIST" chunks spins without end on one whose size runs past the end of
// the file (a 126-byte file is enough), so such a file is refused before it gets there. Only
// the chunk headers are looked at; everything else is left to the library.
bool listChunkRunsPastTheEnd(DiscFile& file) {
  const std::int64_t size = file.size();
  char header[8];
  std::int64_t at = 12;  // after "RIFF", its size and "WAVE"
  for (int chunk = 0; chunk < 4096 && at + 8 <= size; ++chunk) {
    if (file.readAt(at, header, 8) != 8) return false;
    std::uint32_t length = 0;
    for (int i = 7; i >= 4; --i) length = (length << 8) | std::uint8_t(header[i]);
    const std::int64_t end = at + 8 + std::int64_t(length);
    if (std::memcmp(header, "LIST", 4) == 0 && end > size) return true;
    at = end + (length & 1);
  }
  return false;
}

}  // namespace

// The disc file and the place libsndfile reads at.
struct WaveFile::Source {
  std::unique_ptr<DiscFile> file;
  sf_count_t pos = 0;

  static sf_count_t length(void* self) { return static_cast<Source*>(self)->file->size(); }
  static sf_count_t seek(sf_count_t offset, int whence, void* self) {
    auto* s = static_cast<Source*>(self);
    const sf_count_t base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? s->file->size() : 0;
    if (base + offset < 0) return -1;
    s->pos = base + offset;
    return s->pos;
  }
  static sf_count_t read(void* out, sf_count_t count, void* self) {
    auto* s = static_cast<Source*>(self);
    const qint64 got = s->file->readAt(s->pos, static_cast<char*>(out), count);
    if (got <= 0) return 0;  // an unreadable range ends the sound, as a cut file does
    s->pos += got;
    return got;
  }
  static sf_count_t write(const void*, sf_count_t, void*) { return 0; }
  static sf_count_t tell(void* self) { return static_cast<Source*>(self)->pos; }
};

WaveFile::WaveFile(std::unique_ptr<Source> source) : source_(std::move(source)) {}

std::unique_ptr<WaveFile> WaveFile::open(const QString& path) {
  return path.isEmpty() ? nullptr : open(openLocalFile(path));
}

std::unique_ptr<WaveFile> WaveFile::open(std::unique_ptr<DiscFile> disc) {
  if (!disc || listChunkRunsPastTheEnd(*disc)) return nullptr;
  static SF_VIRTUAL_IO io{&Source::length, &Source::seek, &Source::read, &Source::write, &Source::tell};
  std::unique_ptr<WaveFile> file(new WaveFile(std::make_unique<Source>(Source{std::move(disc), 0})));
  SF_INFO info{};
  file->handle_ = sf_open_virtual(&io, SFM_READ, &info, file->source_.get());
  if (!file->handle_) return nullptr;
  SNDFILE* handle = static_cast<SNDFILE*>(file->handle_);
  const int container = info.format & SF_FORMAT_TYPEMASK;
  // More channels or a faster rate than a sound output plays is a damaged header.
  if ((container != SF_FORMAT_WAV && container != SF_FORMAT_WAVEX) || info.channels < 1 ||
      info.channels > kMaxChannels || info.samplerate < 1 || info.samplerate > kMaxRate || info.frames < 1)
    return nullptr;
  file->channels_ = info.channels;
  file->sampleRate_ = info.samplerate;
  file->frames_ = info.frames;
  const StoredFormat stored = storedFormat(info.format);
  file->formatTag_ = stored.tag;
  file->bits_ = stored.bits;
  // Floating-point sound spans -1..1: scale it to the whole 16-bit range.
  sf_command(handle, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
  return file;
}

std::int64_t WaveFile::frameAt(std::int64_t byteOffset) const {
  const std::int64_t frame = std::clamp<std::int64_t>(byteOffset, 0, dataBytes()) / bytesPerFrame();
  return frame < frames_ ? frame : 0;
}

WaveFile::~WaveFile() {
  if (handle_) sf_close(static_cast<SNDFILE*>(handle_));
}

std::int64_t WaveFile::read(std::int16_t* out, std::int64_t count) {
  if (count <= 0) return 0;
  const sf_count_t got = sf_readf_short(static_cast<SNDFILE*>(handle_), out, count);
  return got > 0 ? got : 0;
}

bool WaveFile::seek(std::int64_t frame) {
  return sf_seek(static_cast<SNDFILE*>(handle_), frame, SEEK_SET) == frame;
}

}  // namespace vokt
