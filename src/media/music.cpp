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
  m.MusicStarted = true;
  if (!m.MusicOff) StartMusic(m);
}

void soundeyTimer(Menu& m) {
  if (!m.MusicStarted || m.MusicOff || m.MovieOpen) return;
  m.soundey.disable();
  StartMusic(m);
}

}  // namespace vokt
