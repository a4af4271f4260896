// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Disc images made from a folder for tests: ISO 9660 images written by xorriso, and raw
// images with their cue sheets made here from a cooked one.

#include <QByteArray>
#include <QString>

namespace vokt::test {

enum class ImageKind {
  Joliet,     // Joliet names beside level-1 ones, no Rock Ridge
  Level1,     // ISO 9660 level-1 names only ("ENGINE/CTR.TXT;1")
  RockRidge,  // Rock Ridge names (symbolic links kept as links)
  Mode1Raw,   // a Joliet image in MODE1/2352 sectors, with its cue sheet
  Mode2Raw,   // a Joliet image in MODE2/2352 (form 1) sectors, with its cue sheet
  Mode1Cue,   // a Joliet image named by a MODE1/2048 cue sheet
};
const char* imageKindName(ImageKind kind);

// Writes the image of `folder` to `out` (for the raw kinds, out + ".bin" beside the cue sheet
// `out`) and returns the path to open; fails the test's process when xorriso fails.
QString makeImage(const QString& folder, const QString& out, ImageKind kind);

// Sectors of a cooked image rewritten as raw ones, with sync, header and (MODE2) subheader.
QByteArray rawSectors(const QByteArray& cooked, int mode);

// Where the root folder's directory record lies in an image: inside the primary volume
// descriptor, sector 16.
constexpr qsizetype kRootRecord = 16 * 2048 + 156;

// The directory record of `name` in a level-1 image (found by its length byte and name), and
// a new name for it, no longer than the old one.
qsizetype directoryRecord(const QByteArray& image, const QByteArray& name);
void renameRecord(QByteArray& image, const QByteArray& name, const QByteArray& replacement);

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);
// Writes `bytes` to `path` below `root`, making its folders.
void put(const QString& root, const QString& path, const QByteArray& bytes);

}  // namespace vokt::test
