// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the splash's picture when the program is built, so the program carries it (as runs of
// one colour, src/app/splash_picture.h) and shows it without waiting for the fonts:
//   make_splash <file>      (run on the offscreen platform)
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

#include "app/splash_picture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_splash <file>\n");
    return 2;
  }
  QGuiApplication app(argc, argv);
  QFile file(QString::fromLocal8Bit(argv[1]));
  const QByteArray runs = vokt::splashPictureRuns(vokt::drawSplashPicture());
  if (runs.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(runs) != runs.size() ||
      !file.flush()) {
    std::fprintf(stderr, "make_splash: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
