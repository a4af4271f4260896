#include "platform/shell_opener.h"

#include <QDesktopServices>

namespace vokt {

bool openWithDesktop(const QUrl& url) {
  if (!url.isValid()) return false;
  return QDesktopServices::openUrl(url);
}

}  // namespace vokt
