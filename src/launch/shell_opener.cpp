#include "launch/shell_opener.h"

#include <QDesktopServices>
#include <QDir>

namespace vokt {

QUrl desktopUrl(const QString& name) {
  if (name.isEmpty()) return {};
  if (QDir::isAbsolutePath(name)) return QUrl::fromLocalFile(name);
  QUrl url(name, QUrl::StrictMode);
  // A name without a scheme would be taken for a file relative to wherever the desktop's
  // opener happens to run; a one-letter scheme is a drive letter, not an address.
  if (!url.isValid() || url.scheme().size() < 2) return {};
  return url;
}

bool openWithDesktop(const QString& name) {
  const QUrl url = desktopUrl(name);
  if (!url.isValid()) return false;
  return QDesktopServices::openUrl(url);
}

}  // namespace vokt
