// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop's open action: a file opens in the program the desktop associates with it, an
// address in the default browser or client.

#include <QUrl>
#include <functional>

namespace vokt {

// Asks the desktop to open the URL and does not wait for what it starts. `done` is told, from
// the event loop, whether the desktop took it: false for an invalid URL or when the desktop's
// opener says it has nothing that opens it. Where the opener (xdg-open) is not on PATH, Qt's
// own open action is asked, and its answer is all that is known.
void openWithDesktop(const QUrl& url, std::function<void(bool opened)> done = {});

}  // namespace vokt
