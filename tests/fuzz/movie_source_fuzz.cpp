// The movie reader on any bytes: it opens with a reason or plays, and whatever it plays comes
// out as pictures that fit the panel and whole 16-bit sound frames; never a crash, a hang or a
// read past what it was given.
#include <sys/mman.h>
#include <unistd.h>

#include <QString>
#include <cstddef>
#include <cstdint>

#include "platform/movie_source.h"
#include "support/fuzz_disc.h"

namespace {

// The input as a file with a path, held in memory: the reader opens files by name.
class MemoryFile {
 public:
  MemoryFile(const std::uint8_t* data, std::size_t size) : fd_(memfd_create("movie", 0)) {
    if (fd_ < 0) vokt::fuzz::fail("no memory file");
    for (std::size_t done = 0; done < size;) {
      const ssize_t n = ::write(fd_, data + done, size - done);
      if (n <= 0) vokt::fuzz::fail("the memory file took no bytes");
      done += std::size_t(n);
    }
  }
  ~MemoryFile() { ::close(fd_); }
  QString path() const { return QStringLiteral("/proc/self/fd/%1").arg(fd_); }

 private:
  int fd_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vokt;
  const MemoryFile input(data, size);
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
