// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the program's icon at the given sizes into an icon theme tree:
//   make_icon <folder> 16 32 48 ...   ->   <folder>/hicolor/<n>x<n>/apps/vokt.png
#include <QDir>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "app/app_icon.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_icon <folder> <size>...\n");
    return 2;
  }
  const QString root = QString::fromLocal8Bit(argv[1]);
  for (int i = 2; i < argc; ++i) {
    // atoi gives 0 for an argument that is not a number, so such an argument fails the range check
    // below just like an out-of-range size.
    const int size = std::atoi(argv[i]);
    if (size < 8 || size > 1024) {
      std::fprintf(stderr, "make_icon: size %s is not 8..1024\n", argv[i]);
      return 2;
    }
    // Both %2 markers take the same size, so size 48 gives <folder>/hicolor/48x48/apps.
    const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(root).arg(size);
    const QString file = folder + QStringLiteral("/vokt.png");
    // If the folder cannot be made, no icon is drawn. Either failure ends the run, and icons
    // already written for earlier sizes stay in place.
    if (!QDir().mkpath(folder) || !vokt::drawAppIcon(size).save(file, "PNG")) {
      std::fprintf(stderr, "make_icon: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
