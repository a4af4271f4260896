// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/wave_file.h"

#include <sndfile.h>

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <optional>

namespace vokt {
namespace {

constexpr int kMaxChannels = 8;
constexpr int kMaxRate = 384000;
// The least sound a file cut short must still hold to be played.
constexpr std::int64_t kLeastCutMs = 500;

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

// The format tags whose sound is read; a WAVE_FORMAT_EXTENSIBLE header names one of the
// first four as its sub-format.
bool playableTag(int tag) {
  switch (tag) {
    case 1:
    case 3:
    case 6:
    case 7:  // PCM, floating point, A-law, µ-law
    case 2:
    case 0x11:  // MS and IMA ADPCM
      return true;
    default:
      return false;
  }
}

std::uint32_t number(const char* at, int bytes, bool bigEndian) {
  std::uint32_t n = 0;
  for (int i = 0; i < bytes; ++i) n = (n << 8) | std::uint8_t(at[bigEndian ? i : bytes - 1 - i]);
  return n;
}

void putNumber(QByteArray& out, std::uint32_t n, bool bigEndian) {
  for (int i = 0; i < 4; ++i) out.append(char((n >> (8 * (bigEndian ? 3 - i : i))) & 0xff));
}

}  // namespace

int WaveChunks::formatTag() const {
  if (format.size() < 2) return 0;
  const int tag = int(number(format.constData(), 2, bigEndian));
  return tag == 0xFFFE && format.size() >= 26 ? int(number(format.constData() + 24, 2, bigEndian)) : tag;
}

std::optional<WaveChunks> readWaveChunks(DiscFile& file) {
  WaveChunks chunks;
  const std::int64_t size = chunks.fileSize = file.size();
  char head[12];
  if (size < 12 || file.readAt(0, head, 12) != 12 || std::memcmp(head + 8, "WAVE", 4) != 0) return {};
  const bool big = chunks.bigEndian = std::memcmp(head, "RIFX", 4) == 0;
  if (!big && std::memcmp(head, "RIFF", 4) != 0) return {};
  std::int64_t at = 12;
  // A chunk's name is four printable characters.
  auto startsChunk = [&](std::int64_t place) {
    char id[4];
    if (place + 8 > size || file.readAt(place, id, 4) != 4) return false;
    return std::all_of(id, id + 4, [](char c) { return c >= 0x20 && c <= 0x7E; });
  };
  bool formatSeen = false;
  for (int chunk = 0; chunk < 4096 && at + 8 <= size && (!formatSeen || chunks.dataAt < 0); ++chunk) {
    char id[8];
    if (file.readAt(at, id, 8) != 8) return {};
    const std::int64_t length = number(id + 4, 4, big);
    const std::int64_t body = at + 8;
    auto bodyBytes = [&]() -> QByteArray {
      if (body + length > size) return {};
      QByteArray bytes(qsizetype(length), Qt::Uninitialized);
      if (file.readAt(body, bytes.data(), length) != length) return {};
      return bytes;
    };
    if (std::memcmp(id, "fmt ", 4) == 0 && !formatSeen) {
      formatSeen = true;
      // A format chunk of a size no format has is taken for none.
      if (length >= 2 && length <= 1024) chunks.format = bodyBytes();
    } else if (std::memcmp(id, "fact", 4) == 0 && chunks.fact.isEmpty() && length >= 4 && length <= 64) {
      chunks.fact = bodyBytes();
    } else if (std::memcmp(id, "data", 4) == 0 && chunks.dataAt < 0) {
      chunks.dataAt = body;
      chunks.dataClaimed = length;
    }
    at = body + length;
    // An odd-sized chunk is followed by a pad byte, which some writers leave out: where the
    // padded place holds no chunk but the place right after the body does, that one is next.
    if ((length & 1) && !startsChunk(at + 1) && startsChunk(at)) continue;
    if (length & 1) ++at;
  }
  return chunks;
}

// What libsndfile is given of a WAV file: a header rebuilt from the file's format chunk (and its
// "fact" chunk, if any) followed by the file's own sound data, clamped to the bytes that are
// there. Every other chunk (lists, cue points, loops, instrument and broadcast data) stays
// behind: nothing of them is played, and the library's readers of several of them spin without
// end on sizes that run past the end of the file. Only chunk headers are walked here; the
// format and the sound are the library's to read.
struct WaveFile::Layout {
  QByteArray header;
  std::int64_t dataStart = 0;
  std::int64_t dataBytes = 0;
  bool cut = false;  // the data chunk claims more than the file holds

  static std::optional<Layout> of(DiscFile& file) {
    const std::optional<WaveChunks> chunks = readWaveChunks(file);
    if (!chunks || chunks->format.size() < 16 || chunks->dataAt < 0) return {};
    const bool big = chunks->bigEndian;
    const QByteArray& format = chunks->format;
    const QByteArray& fact = chunks->fact;
    const std::int64_t dataAt = chunks->dataAt;
    const std::int64_t dataLength = std::min(chunks->dataClaimed, chunks->fileSize - dataAt);
    const bool cut = chunks->dataClaimed > dataLength;
    if (dataLength < 1 || !playableTag(chunks->formatTag())) return {};

    Layout layout;
    QByteArray& h = layout.header;
    h.append(big ? "RIFX" : "RIFF", 4);
    putNumber(h, 0, big);  // the RIFF size, below
    h.append("WAVE", 4);
    auto addChunk = [&](const char* id, const QByteArray& bytes) {
      h.append(id, 4);
      putNumber(h, std::uint32_t(bytes.size()), big);
      h.append(bytes);
      if (bytes.size() & 1) h.append('\0');
    };
    addChunk("fmt ", format);
    if (!fact.isEmpty()) addChunk("fact", fact);
    h.append("data", 4);
    putNumber(h, std::uint32_t(dataLength), big);
    QByteArray riffSize;
    putNumber(riffSize, std::uint32_t(h.size() - 8 + dataLength), big);
    h.replace(4, 4, riffSize);
    layout.dataStart = dataAt;
    layout.dataBytes = dataLength;
    layout.cut = cut;
    return layout;
  }
};

// The rebuilt file, and the place libsndfile reads at.
struct WaveFile::Source {
  std::unique_ptr<DiscFile> file;
  Layout layout;
  sf_count_t pos = 0;

  sf_count_t size() const { return layout.header.size() + layout.dataBytes; }

  static sf_count_t length(void* self) { return static_cast<Source*>(self)->size(); }
  static sf_count_t seek(sf_count_t offset, int whence, void* self) {
    auto* s = static_cast<Source*>(self);
    const sf_count_t base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? s->size() : 0;
    if (base + offset < 0) return -1;
    s->pos = base + offset;
    return s->pos;
  }
  static sf_count_t read(void* out, sf_count_t count, void* self) {
    auto* s = static_cast<Source*>(self);
    char* to = static_cast<char*>(out);
    sf_count_t done = 0;
    const sf_count_t headerSize = s->layout.header.size();
    if (s->pos < headerSize && count > 0) {
      done = std::min(count, headerSize - s->pos);
      std::memcpy(to, s->layout.header.constData() + s->pos, std::size_t(done));
    }
    const sf_count_t into = s->pos + done - headerSize;  // into the sound data
    const sf_count_t want = std::min(count - done, s->layout.dataBytes - into);
    if (into >= 0 && want > 0) {
      const qint64 got = s->file->readAt(s->layout.dataStart + into, to + done, want);
      if (got > 0) done += got;  // an unreadable range ends the sound, as a cut file does
    }
    s->pos += done;
    return done;
  }
  static sf_count_t write(const void*, sf_count_t, void*) { return 0; }
  static sf_count_t tell(void* self) { return static_cast<Source*>(self)->pos; }
};

bool waveFormatPlays(int tag) { return playableTag(tag); }

WaveFile::WaveFile(std::unique_ptr<Source> source) : source_(std::move(source)) {}

std::unique_ptr<WaveFile> WaveFile::open(const QString& path) {
  return path.isEmpty() ? nullptr : open(openLocalFile(path));
}

std::unique_ptr<WaveFile> WaveFile::open(std::unique_ptr<DiscFile> disc) {
  if (!disc) return nullptr;
  std::optional<Layout> layout = Layout::of(*disc);
  if (!layout) return nullptr;
  static SF_VIRTUAL_IO io{&Source::length, &Source::seek, &Source::read, &Source::write, &Source::tell};
  std::unique_ptr<WaveFile> file(
      new WaveFile(std::make_unique<Source>(Source{std::move(disc), std::move(*layout), 0})));
  SF_INFO info{};
  file->handle_ = sf_open_virtual(&io, SFM_READ, &info, file->source_.get());
  if (!file->handle_) return nullptr;
  SNDFILE* handle = static_cast<SNDFILE*>(file->handle_);
  const int container = info.format & SF_FORMAT_TYPEMASK;
  // More channels or a faster rate than a sound output plays is a damaged header.
  if ((container != SF_FORMAT_WAV && container != SF_FORMAT_WAVEX) || info.channels < 1 ||
      info.channels > kMaxChannels || info.samplerate < 1 || info.samplerate > kMaxRate || info.frames < 1)
    return nullptr;
  // A file cut short loops on what it holds; a few blocks of it would loop into a buzz.
  if (file->source_->layout.cut && info.frames < std::int64_t(info.samplerate) * kLeastCutMs / 1000)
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
