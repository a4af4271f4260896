// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program keeps between runs (the recent discs, the shelf's cache) goes, in tests and
// in the programs they start, to a folder of the build rather than the reader's own home.

#include <QtGlobal>

namespace vokt::test {

inline void keepStateInTheBuild() {
  qputenv("XDG_STATE_HOME", VOKT_BINARY_DIR "/test-home/state");
  qputenv("XDG_CACHE_HOME", VOKT_BINARY_DIR "/test-home/cache");
}

}  // namespace vokt::test
