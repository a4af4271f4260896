// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Handing launch targets to the desktop's open action.

#include <QString>
#include <QUrl>
#include <optional>

#include "launch/program_kind.h"

namespace vokt {

class DiscPaths;
class Menu;

// True for the targets opened as they are written: an address of the http scheme (an "h",
// any three characters, then "://"), of the https scheme, or "ftp:/". Letter case counts.
// Targets of six characters or fewer are never addresses.
bool isLaunchAddress(const QString& target);

// The folder of the disc that launch targets name files in; the programs of a whole issue
// share it.
inline const QString kLaunchFolder = QStringLiteral("Exes");

// The name a launch target opens: an address unchanged, anything else "Exes/" + target.
// Empty when the target starts nothing.
QString LaunchName(const QString& target);

// The real path of a disc path handed to the desktop: the file itself when it is there, else
// the resolved part followed by the rest as written. None when the path steps out above the
// disc root.
std::optional<QString> launchPath(const DiscPaths& disc, const QString& discPath);

// The URL the desktop is given for a name: an absolute path becomes a file URL, anything else
// must be a whole, valid address with a scheme. An invalid URL for anything else. The name is
// handed over as one URL, never as a command line, so no character in it can start anything of
// its own.
QUrl desktopUrl(const QString& name);

// The kind of the file a disc path names, read through the disc (a folder or an image); a
// Document when it is no file of the disc.
ProgramKind launchKind(const DiscPaths& disc, const QString& discPath);

// Opens a target: an address with the desktop's default action, as written; anything else is
// the file under Exes/ on the disc, which a Windows or DOS program's runner starts and the
// desktop opens otherwise. Nothing is waited for here.
void LaunchTarget(Menu& m, const QString& target);

}  // namespace vokt
