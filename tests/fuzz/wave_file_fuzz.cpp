// SPDX-License-Identifier: GPL-3.0-or-later
// The wave reader on any bytes: a track or a refusal, never a crash, a hang or a read past
// what it was given. A track it accepts has a shape an output can play, reads no more frames
// than asked, and seeks only where its header allows.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sound/wave_file.h"
#include "support/fuzz_disc.h"
#include "support/memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vokt;
  const fuzz::MemoryFile input(data, size);
  const std::unique_ptr<WaveFile> file = WaveFile::open(input.path());
  if (!file) return 0;
  if (file->channels() < 1 || file->channels() > 8) fuzz::fail("a channel count no output plays");
  if (file->sampleRate() < 1 || file->sampleRate() > 384000) fuzz::fail("a rate no output plays");
  if (file->frames() < 1) fuzz::fail("a track without sound accepted");
  if (file->bytesPerFrame() < 1) fuzz::fail("a frame of no bytes");
  for (const std::int64_t offset : {std::int64_t(-1), std::int64_t(0), std::int64_t(1), file->dataBytes() / 2,
                                    file->dataBytes(), file->dataBytes() + 7}) {
    const std::int64_t frame = file->frameAt(offset);
    if (frame < 0 || frame >= file->frames()) fuzz::fail("a byte offset outside the track");
  }

  // A header may promise far more than the bytes hold: read no more than a short stretch.
  constexpr std::int64_t kChunk = 4096;
  std::vector<std::int16_t> samples(std::size_t(kChunk * file->channels()));
  auto readSome = [&](std::int64_t limit) {
    std::int64_t total = 0;
    while (total < limit) {
      const std::int64_t got = file->read(samples.data(), kChunk);
      if (got < 0 || got > kChunk) fuzz::fail("a read of more frames than asked");
      if (got == 0) break;
      total += got;
    }
  };
  readSome(std::int64_t(1) << 16);
  if (file->seek(file->frameAt(file->dataBytes() / 2))) readSome(kChunk * 4);
  if (file->seek(0)) readSome(kChunk);
  return 0;
}
