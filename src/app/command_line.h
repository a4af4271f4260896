// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's command line: what to do, on which disc. One place for every option, so a
// new one is a line in the table and a field here.
//
//   vokt [DISC]                 the menu on DISC, a folder or an image (the current folder
//                               when none is named); the shelf of the discs at hand when
//                               none is named and the current folder is no disc, or of
//                               DISC's discs when DISC is a folder holding discs
//   vokt --scale N [DISC]       its window N times larger
//   vokt --fullscreen [DISC]    full screen, as large as fits
//   vokt --check [DISC]         the disc's problems, one line each; no window is opened
//   vokt --proof OUT [DISC]     a proof sheet of the issue, one HTML file
//   vokt --watch [DISC]         the menu, reloading the disc as it is edited
//   vokt --check --watch [DISC] the check, again after every change to the disc
//   vokt --help | --version

#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

#include "base/disc/disc_volume.h"

namespace vokt {

struct CommandLine {
  enum class Action { Menu, Shelf, Check, Proof, Help, Version, Fail };
  Action action = Action::Menu;
  QString disc;  // the disc root: a folder, or an image file; for the shelf, the current folder
  // Shelf: the folder whose discs the shelf lists alone; empty for every disc at hand.
  QString shelfOf;
  // The disc, opened; held while the program runs, so every reader shares an image's tree.
  std::shared_ptr<const DiscVolume> volume;
  QString proofOut;  // the file --proof writes
  // The menu window's factor, and whether the menu starts full screen.
  int scale = 1;
  bool fullScreen = false;
  // The disc is watched: the menu reloads it, or the check runs again, after each change.
  bool watch = false;
  // Help and Version: the text for standard output. Fail: the error line for standard error,
  // followed by the usage when `withUsage` is set.
  QString text;
  bool withUsage = false;

  // Whether the action runs without any window, so no display is needed.
  bool headless() const { return action == Action::Check || action == Action::Proof; }
};

// The arguments as the program received them, the program's name first. `currentFolder` is
// the disc when none is named.
CommandLine parseCommandLine(const QStringList& arguments, const QString& currentFolder);

// The window's factor on a screen whose free area (without its panels) is `available`: the
// factor asked for when the scene `scene` fits there at it, else the largest whole factor at
// which it does (1 at least), with the line for standard error in `note`.
int windowScaleThatFits(int asked, QSize scene, QSize available, QString* note);

// "Usage: vokt ..." and every option, as --help prints it.
QString usageText();

}  // namespace vokt
