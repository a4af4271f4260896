#pragma once
// Handing launch targets to the desktop's open action.

#include <QString>
#include <QUrl>
#include <optional>

namespace vokt {

class DiscPaths;
class Menu;

// True for the targets opened as they are written: an address of the http scheme (an "h",
// any three characters, then "://"), of the https scheme, or "ftp:/". Letter case counts.
// Targets of six characters or fewer are never addresses.
bool isLaunchAddress(const QString& target);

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

// Opens a target with the desktop's default action: addresses as written, everything else as
// the file under Exes/ on the disc. Nothing is waited for and nothing is reported.
void LaunchTarget(Menu& m, const QString& target);

}  // namespace vokt
