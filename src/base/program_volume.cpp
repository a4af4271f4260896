// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/program_volume.h"

namespace vokt {

void ProgramVolume::setWaveVolume(ChannelVolumes volumes) {
  // A repeat of the current channels emits nothing; any other value emits the new mean gain.
  if (volumes == wave_) return;
  wave_ = volumes;
  emit gainChanged(gain());
}

}  // namespace vokt
