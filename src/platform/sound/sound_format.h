// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shape of a stream of sound the program plays: interleaved signed 16-bit little-endian
// samples at a rate and a channel count. The music's wave files and the movies' decoded sound
// are all in it, so nothing more than these two numbers is ever asked of a format.

#include <cstdint>

namespace vokt {

struct SoundFormat {
  int sampleRate = 0;  // frames a second
  int channels = 0;

  static constexpr int kBytesPerSample = 2;

  bool isValid() const { return sampleRate > 0 && channels > 0; }
  int bytesPerFrame() const { return channels * kBytesPerSample; }
  // The bytes of the whole frames heard in `us` microseconds (0 when the format is not valid).
  std::int64_t bytesForDuration(std::int64_t us) const {
    return isValid() ? us * sampleRate / 1000000 * bytesPerFrame() : 0;
  }
};

}  // namespace vokt
