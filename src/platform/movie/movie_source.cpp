// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/movie/movie_source.h"

#include <dlfcn.h>

#include <QFile>
#include <QFileInfo>
#include <mutex>

namespace vokt {

namespace {

// The factory set through setMovieDecoderFactory; while it is null, decoders come from the loaded
// module. It is atomic, so it can be set and read without a lock.
std::atomic<MovieDecoderFactory> g_factory{nullptr};

// The module lies beside the program in its build, and in the program's library folder once
// installed. Loaded once; a module that is missing or broken leaves movies unplayable and
// says why.
MovieDecoderFactory moduleFactory(QString* why) {
  // These statics hold the result of the single search, so every later call returns the same
  // factory or the same error without looking again.
  static std::once_flag once;
  static MovieDecoderFactory loaded = nullptr;
  static QString error;
  std::call_once(once, [] {
    // On Linux /proc/self/exe links to the running program, and canonicalPath resolves it to the
    // program's real folder.
    const QString programDir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    const QString name = QStringLiteral("vokt-movies.so");
    // The folder beside the program is tried first, then the install folder relative to it; the
    // first candidate that loads and has the entry point wins.
    for (const QString& path : {programDir + u'/' + name,
                                programDir + QStringLiteral("/" VOKT_MOVIE_MODULE_FROM_PROGRAM "/") + name}) {
      if (!QFileInfo::exists(path)) continue;
      // RTLD_NOW resolves every symbol now, so a module with unresolved symbols fails here instead
      // of at its first call; RTLD_LOCAL keeps its symbols from serving later loads.
      void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
      if (!module) {
        // Only the last failure is kept, because a later candidate overwrites this message.
        error = QString::fromLocal8Bit(dlerror());
        continue;
      }
      if (auto* create = reinterpret_cast<MovieDecoderFactory>(dlsym(module, "vokt_create_movie_decoder"))) {
        loaded = create;
        return;
      }
      error = QStringLiteral("%1 is not the program's movie module").arg(path);
    }
    // The missing-module message applies only when no candidate file existed, since any failure
    // has already set the error.
    if (error.isEmpty()) error = QStringLiteral("the movie module %1 is missing").arg(name);
  });
  // The reason is written only on failure; preloadMovieDecoder passes null because it only
  // triggers the search.
  if (!loaded && why) *why = error;
  return loaded;
}

}  // namespace

void setMovieDecoderFactory(MovieDecoderFactory factory) { g_factory = factory; }

void preloadMovieDecoder() {
  // Running the search ahead spares the first open its cost; it is skipped when a factory was
  // already set.
  if (!g_factory.load()) moduleFactory(nullptr);
}

std::unique_ptr<MovieDecoder> createMovieDecoder(QSize box, QString* why) {
  MovieDecoderFactory factory = g_factory.load();
  // A factory set directly takes precedence, and the module is searched only when none was set.
  if (!factory) factory = moduleFactory(why);
  return factory ? std::unique_ptr<MovieDecoder>(factory(box)) : nullptr;
}

// unavailable_ is declared before d, so it already exists when createMovieDecoder writes the
// reason into it; a failed load leaves d null.
MovieSource::MovieSource(QSize box) : d(createMovieDecoder(box, &unavailable_)) {}

MovieSource::~MovieSource() = default;

QString MovieSource::open(const QString& path, const std::atomic<bool>* cancel) {
  auto file = openLocalFile(path);
  // When the file cannot be opened, its existence decides the reason: it is there but unreadable,
  // or it is missing.
  if (!file)
    return QFileInfo::exists(path) ? QStringLiteral("permission denied")
                                   : QStringLiteral("no such file or directory");
  return open(std::move(file), cancel);
}

QString MovieSource::open(std::unique_ptr<DiscFile> file, const std::atomic<bool>* cancel) {
  // With no decoder, every open fails with the reason the module could not be loaded.
  if (!d) return unavailable_;
  return d->open(std::move(file), cancel);
}

bool MovieSource::hasVideo() const { return d && d->hasVideo(); }
bool MovieSource::hasAudio() const { return d && d->hasAudio(); }
std::int64_t MovieSource::durationUs() const { return d ? d->durationUs() : 0; }
// 66'667 microseconds is the 1/15 s fallback used when there is no decoder.
std::int64_t MovieSource::frameDurationUs() const { return d ? d->frameDurationUs() : 66'667; }
QSize MovieSource::pictureSize() const { return d ? d->pictureSize() : QSize(); }
QString MovieSource::videoCodec() const { return d ? d->videoCodec() : QString(); }
QString MovieSource::audioCodec() const { return d ? d->audioCodec() : QString(); }
int MovieSource::audioRate() const { return d ? d->audioRate() : 0; }
int MovieSource::audioChannels() const { return d ? d->audioChannels() : 0; }
void MovieSource::setOutputRate(int rate) {
  if (d) d->setOutputRate(rate);
}
void MovieSource::setAudioWanted(bool wanted) {
  if (d) d->setAudioWanted(wanted);
}
// With no decoder, both readers report End, so a caller's read loop stops at once.
MovieSource::Step MovieSource::nextFrame(MovieFrame& out) { return d ? d->nextFrame(out) : Step::End; }
MovieSource::Step MovieSource::nextSound(MovieSound& out) { return d ? d->nextSound(out) : Step::End; }
void MovieSource::seek(std::int64_t targetUs) {
  if (d) d->seek(targetUs);
}

}  // namespace vokt
