// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where discs are at hand: which folder is a disc, which holds discs, and every disc found in
// the places the reader keeps them (removable media, the folders of the settings, the discs
// opened recently). Nothing here reads inside a disc but to tell whether a folder is one.

#include <QString>
#include <QStringList>
#include <QVector>

namespace vokt {

// A folder holding an Engine or a Database folder (any letter case) is a disc, broken or not;
// a folder holding discs one level down (images, disc folders) is a shelf of them.
enum class FolderKind { DiscRoot, Shelf, Neither };
bool isDiscRoot(const QString& folder);
FolderKind folderKind(const QString& folder);

// The names a disc image goes by: ".iso" and ".cue", any letter case.
inline const QStringList kDiscImageSuffixes = {QStringLiteral("iso"), QStringLiteral("cue")};
bool hasDiscImageName(const QString& fileName);

// The key of the reader's settings file that lists the folders discs are kept in, one a line
// after it up to the next key ("~/" at the start is the home folder).
inline const QString kDiscFoldersKey = QStringLiteral("*DISCFOLDERS");
// The folders where the settings name none: ~/Discs and the download folder.
QStringList defaultDiscFolders();
// The folders of the reader's settings file (settings.h), else the default ones.
QStringList discFoldersSetting();
QStringList discFoldersOf(const QStringList& settingsLines);

// The folders removable media are mounted in: /media/$USER and /run/media/$USER.
QStringList removableMediaFolders();

// One disc of the shelf: its path, and why it cannot be a disc where that shows without
// opening it (not a file, a link leading nowhere or round in a loop); empty where it may be.
struct FoundDisc {
  QString path;
  QString reason;
};

struct DiscPlaces {
  QStringList recent;        // discs by their paths, newest first
  QStringList mediaFolders;  // each disc root in them is a disc
  QStringList folders;       // each image and disc root in them is a disc
};

// The places of a start on no disc: the recent discs, removable media and the folders of the
// settings; plus `current` where that folder holds discs.
DiscPlaces discPlacesAtHand(const QStringList& recent, const QString& current = {});

// Every disc of the places, once each (by its real path): the recent ones first, then the
// media, then each folder's in the order of their names (numbers by their value). Only one
// level deep: a link to a folder above is listed or not, never walked.
QVector<FoundDisc> findDiscs(const DiscPlaces& places);

}  // namespace vokt
