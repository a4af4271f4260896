#pragma once
// The desktop's open action: a file opens in the program the desktop associates with it, an
// address in the default browser or client. The name is handed over as one URL, never as a
// command line, so no character in it can start anything of its own.

#include <QString>
#include <QUrl>

namespace vokt {

// The URL the desktop is given for a name: an absolute path becomes a file URL, anything else
// must be a whole, valid address with a scheme. An invalid URL for anything else.
QUrl desktopUrl(const QString& name);

// Asks the desktop to open the name; does not wait for what it starts. False when the name
// was not accepted (the desktop's own failures are not seen here).
bool openWithDesktop(const QString& name);

}  // namespace vokt
