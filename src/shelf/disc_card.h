// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the shelf shows of a disc: its name, the title and a small picture, read from
// the disc (a folder or an image) as the menu reads it; or, where it cannot be read, why.

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace vokt {

// The picture of a disc on the shelf, the menu's 4:3 brought down.
inline constexpr QSize kCardPictureSize{128, 96};

// The pictures a disc is shown by, the first the disc has: its own splash, then the credits
// picture the menu reads at start-up.
const QStringList& cardPictureFiles();

struct DiscCard {
  QString path;
  QString name;    // the file or folder name
  QString title;   // the "<month> <year>" from its stage control file; may be empty
  QImage picture;  // at most kCardPictureSize; null where the disc has none
  QString reason;  // why the disc cannot be read; empty when it can

  bool readable() const { return reason.isEmpty(); }
  // The title where there is one, else the name.
  QString shownName() const { return title.isEmpty() ? name : title; }
};

// The name of a disc by its path: the file or folder name (a mounted disc's is its label).
QString discName(const QString& path);

// Reads the card of the disc at `path`. Never throws: a disc that is no image or folder it can
// read, or holds neither an Engine nor a Database folder, gets its reason; a disc without a
// title or picture is shown by its name alone.
DiscCard readDiscCard(const QString& path);

}  // namespace vokt
