// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Recording ports whose launcher is the real launcher window.

#include "app/launcher/launcher_window.h"
#include "stage/menu_ports.h"
#include "support/recording_ports.h"

namespace vokt::test {

struct WindowPorts : RecordingPorts {
  bool launcherVisible() const override { return window && window->showing(); }
  void closeLauncher() override {
    calls << QStringLiteral("closeLauncher");
    if (window) window->FormClose();
  }
  void openLauncher() override {
    calls << QStringLiteral("openLauncher");
    if (window) window->openLauncher();
  }
  LauncherWindow* window = nullptr;
};

}  // namespace vokt::test
