// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program keeps between runs (the recent discs, the shelf's cache) goes, in tests and
// in the programs they start, to a folder of the build rather than the reader's own home.

#include <QTemporaryDir>
#include <QtGlobal>

#include "support/scoped_env.h"

namespace vokt::test {

inline void keepStateInTheBuild() {
  qputenv("XDG_STATE_HOME", VOKT_BINARY_DIR "/test-home/state");
  qputenv("XDG_CACHE_HOME", VOKT_BINARY_DIR "/test-home/cache");
}

// A test's own, empty home for what the program keeps between runs and its settings.
struct PrivateHome {
  QTemporaryDir home;
  ScopedEnv state{"XDG_STATE_HOME", home.filePath(QStringLiteral("state")).toUtf8()};
  ScopedEnv cache{"XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8()};
  ScopedEnv config{"XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8()};
};

}  // namespace vokt::test
