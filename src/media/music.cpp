// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/music.h"

#include <limits>

#include "base/disc/disc_path.h"
#include "base/music_player.h"
#include "stage/menu_ports.h"
#include "stage/stage_state.h"

namespace vokt {

void StartMusic(Menu& m) {
  const std::optional<QString> file = m.disc.resolve(kMusicFolder + m.MusicTrack);
  m.ports.music().play(file.value_or(QString()), m.MusicPosition);
}

void StopMusic(Menu& m) {
  if (const std::optional<std::int64_t> position = m.ports.music().stop())
    m.MusicPosition =
        std::int32_t(std::min<std::int64_t>(*position, std::numeric_limits<std::int32_t>::max()));
}

void musicstarterTimer(Menu& m) {
  m.musicstarter.disable();
  // In the background the delay ends without music; it runs again when the program is back.
  if (!m.scheduler.active()) return;
  m.MusicStarted = true;
  // A movie opened meanwhile keeps the music for its own poll, which brings it after the movie.
  if (m.MusicOff || m.MovieOpen) return;
  StartMusic(m);
  // The music is back: the poll after a movie closed in the background has nothing to bring.
  m.soundey.disable();
}

void soundeyTimer(Menu& m) {
  if (!m.MusicStarted || m.MusicOff || m.MovieOpen) return;
  // In the background it polls on; back in front, the delay after the return brings the music.
  if (!m.scheduler.active() || m.musicstarter.enabled()) return;
  m.soundey.disable();
  StartMusic(m);
}

}  // namespace vokt
