// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdlib>

namespace vokt {

namespace {

bool privateFolder(const QByteArray& path) {
  struct stat info {};
  // lstat does not follow a link, so a link to a folder fails S_ISDIR; the owner must be this user
  // and the permission bits exactly 0700.
  if (::lstat(path.constData(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 0777) == 0700;
}

}  // namespace

QString provideRuntimeFolder() {
  if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return {};
  const QByteArray temp = QFile::encodeName(QDir::tempPath());
  QByteArray folder = temp + "/runtime-" + QByteArray::number(qulonglong(::getuid()));
  // mkdir fails when the name already exists; that folder is then kept only if privateFolder
  // accepts it.
  if (::mkdir(folder.constData(), 0700) != 0 && !privateFolder(folder)) {
    // Taken by someone else, or not private: a folder of our own instead.
    QByteArray pattern = temp + "/vokt-runtime-XXXXXX";
    if (!::mkdtemp(pattern.data())) return {};
    folder = pattern;
  }
  // Checked again for whichever folder is used, since mkdir's mode is narrowed by the umask.
  if (!privateFolder(folder)) return {};
  qputenv("XDG_RUNTIME_DIR", folder);
  return QFile::decodeName(folder);
}

}  // namespace vokt
