// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the fuzz targets share: a small disc in a temporary folder, the menu on it with recording
// ports, the input split into the files it stands for, and the checks on what reaches the
// desktop's opener.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/disc/disc_path.h"
#include "base/error_report.h"
#include "base/scheduler.h"
#include "stage/menu_ports.h"
#include "stage/stage_state.h"
#include "support/recording_ports.h"

namespace vokt::fuzz {

// Stops the run with a message: libFuzzer saves the input that got here.
[[noreturn]] void fail(const char* what, const QString& detail = {});

// The input as `count` files: the parts between NUL bytes, the last part taking the rest (so
// a seed is its files joined with NUL). Missing parts are empty.
QList<QByteArray> splitInput(const std::uint8_t* data, std::size_t size, int count);

// A disc made once per process: Engine and Database trees with the control files of a two
// feature issue, a picture, and launch targets under Exes in mixed letter case, one of them in
// a folder with a blank in its name.
class FuzzDisc {
 public:
  static FuzzDisc& instance();
  const QString& root() const { return root_; }
  // Replaces a file of the disc (path relative to the root, '/' separated).
  void write(const QString& path, const QByteArray& bytes) const;

 private:
  FuzzDisc();
  QTemporaryDir dir_;
  QString root_;
};

// The menu on the fuzz disc, made afresh for each input.
struct FuzzMenu {
  FuzzMenu();
  Scheduler scheduler;
  DiscPaths disc;
  RecordingErrorSink errors;
  RecordingPorts ports;
  Menu m;
};

// Every name handed to the desktop's opener is one whole argument: the target itself when it
// is an address, else a file of the disc, under its root and nowhere else; and the URL the
// opener is given for it stands for exactly that name.
void checkOpened(const FuzzMenu& menu, const QString& target);
// The same for each recorded call, whatever target led to it.
void checkEveryOpened(const FuzzMenu& menu);

}  // namespace vokt::fuzz
