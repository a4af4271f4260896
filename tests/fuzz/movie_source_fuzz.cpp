// SPDX-License-Identifier: GPL-3.0-or-later
// The movie reader on any bytes: it opens with a reason or plays, and whatever it plays comes
// out as pictures that fit the panel and whole 16-bit sound frames; never a crash, a hang or a
// read past what it was given.
#include <QString>
#include <cstddef>
#include <cstdint>

#include "platform/movie/movie_source.h"
#include "support/fuzz_disc.h"
#include "support/memory_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vokt::linkMovieDecoder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vokt;
  const fuzz::MemoryFile input(data, size);
  const QSize box(320, 240);
  MovieSource movie(box);
  const QString reason = movie.open(input.path());
  if (!reason.isEmpty()) return 0;
  if (!movie.hasVideo() && !movie.hasAudio()) fuzz::fail("a movie with nothing to play opened");
  if (movie.hasAudio() && (movie.audioChannels() < 1 || movie.audioChannels() > 2))
    fuzz::fail("sound an output cannot take");
  movie.setOutputRate(22050);

  // A few dozen steps of pictures and sound, a jump to the middle, a few more: enough to reach
  // every decoder the file names without playing a long movie through.
  auto play = [&](int steps) {
    for (int i = 0; i < steps; ++i) {
      MovieFrame frame;
      const MovieSource::Step picture = movie.hasVideo() ? movie.nextFrame(frame) : MovieSource::Step::End;
      if (picture == MovieSource::Step::Got) {
        if (frame.image.format() != QImage::Format_RGB32) fuzz::fail("a picture in an unexpected format");
        if (frame.image.width() > box.width() || frame.image.height() > box.height())
          fuzz::fail("a picture larger than the panel");
      }
      MovieSound sound;
      const MovieSource::Step heard = movie.hasAudio() ? movie.nextSound(sound) : MovieSource::Step::End;
      if (heard == MovieSource::Step::Got && sound.pcm.size() % (2 * movie.audioChannels()) != 0)
        fuzz::fail("sound cut inside a frame");
      if (picture == MovieSource::Step::End && heard == MovieSource::Step::End) return;
    }
  };
  play(24);
  movie.seek(movie.durationUs() / 2);
  play(8);
  return 0;
}
