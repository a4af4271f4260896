// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A WAV file read through libsndfile: 8-bit unsigned and 16-bit PCM and the other sample
// widths, IMA and MS ADPCM, A-law and µ-law, WAVE_FORMAT_EXTENSIBLE, chunks in any order.
// Sound in any other format (MPEG, GSM and the rest), any other container, a damaged header
// (more than 8 channels, a rate above 384 kHz) or a file without sound is refused when
// opening, as is a file cut short (its data chunk claims more than is there) that holds less
// than half a second of sound. Sound is read as interleaved 16-bit samples at the file's own
// rate and channel count.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "base/disc/disc_volume.h"

namespace vokt {

// Whether sound of a format tag (the format chunk's, or an extensible header's sub-format) is
// read: PCM, floating point, A-law, µ-law, MS and IMA ADPCM.
bool waveFormatPlays(int tag);

// What a WAV file's chunk headers say, walked as the reader walks them (RIFF or RIFX, chunks
// in any order, an odd-sized chunk's missing pad byte passed over), without reading the sound.
struct WaveChunks {
  bool bigEndian = false;        // RIFX
  QByteArray format;             // the format chunk's body; empty without one
  QByteArray fact;               // the fact chunk's body, if any
  std::int64_t dataAt = -1;      // where the sound data starts; -1 without a data chunk
  std::int64_t dataClaimed = 0;  // the bytes of sound the data chunk's header claims
  std::int64_t fileSize = 0;
  // The format tag: the format chunk's, or an extensible header's sub-format; 0 without one.
  int formatTag() const;
};
// The chunks of `file`; none when it is no WAV file or cannot be read.
std::optional<WaveChunks> readWaveChunks(DiscFile& file);

class WaveFile {
 public:
  // The file, or nothing when it is missing or not a playable WAV file.
  static std::unique_ptr<WaveFile> open(std::unique_ptr<DiscFile> file);
  static std::unique_ptr<WaveFile> open(const QString& path);  // a file on no disc
  ~WaveFile();
  WaveFile(const WaveFile&) = delete;
  WaveFile& operator=(const WaveFile&) = delete;

  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  // Sample frames the header promises; a file cut short holds fewer.
  std::int64_t frames() const { return frames_; }
  // The format tag as the file's format chunk names it: 1 PCM, 2 MS ADPCM, 3 floating point,
  // 6 A-law, 7 µ-law, 0x11 IMA ADPCM, 0xFFFE extensible; 0 for others.
  int formatTag() const { return formatTag_; }
  // Bits of one stored sample; compressed formats count as the 16 bits they decode to.
  int bitsPerSample() const { return bits_; }
  // Byte offsets into the wave data count whole frames of stored samples.
  int bytesPerFrame() const { return channels_ * (bits_ / 8); }
  std::int64_t dataBytes() const { return frames_ * bytesPerFrame(); }
  // The frame a byte offset into the wave data falls in: clamped to the data and aligned down
  // to a whole frame; the end of the data is its start.
  std::int64_t frameAt(std::int64_t byteOffset) const;

  // Reads up to `count` frames into `out` (count × channels samples). Returns the frames read:
  // fewer at the end of the sound or where the file is cut short.
  std::int64_t read(std::int16_t* out, std::int64_t count);
  // Moves to a frame (0 ≤ frame ≤ frames()). False when the file cannot seek there.
  bool seek(std::int64_t frame);

 private:
  struct Layout;
  struct Source;
  explicit WaveFile(std::unique_ptr<Source> source);
  std::unique_ptr<Source> source_;  // read by libsndfile through its virtual I/O
  void* handle_ = nullptr;          // SNDFILE*
  int channels_ = 0;
  int sampleRate_ = 0;
  std::int64_t frames_ = 0;
  int formatTag_ = 0;
  int bits_ = 16;
};

}  // namespace vokt
