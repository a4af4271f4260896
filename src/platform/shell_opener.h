#pragma once
// The desktop's open action: a file opens in the program the desktop associates with it, an
// address in the default browser or client.

#include <QUrl>

namespace vokt {

// Asks the desktop to open the URL; does not wait for what it starts. False when the URL is
// not valid (the desktop's own failures are not seen here).
bool openWithDesktop(const QUrl& url);

}  // namespace vokt
