#pragma once
// A whole-disc check for editors and tests: walks a disc root the way the menu reads it and
// lists everything that would go wrong, so an issue can be fixed before it is pressed.

#include <QString>
#include <QStringList>

namespace vokt {

// Every problem found, one readable line each, in the order the menu would meet them; empty
// when the disc is sound. Checked:
//  - the settings file and Engine\Control\Ctr.txt can be read and hold their keys; numbers
//    are numbers, "*spritecount" is 0..26, transparent colours are "opaque" or colour names;
//  - every picture the menu loads (stage, side panel, thumbnails, banners, background sprites,
//    feature pictures, launcher background, credits) exists and decodes as a bitmap;
//  - every feature file exists and holds every key of the feature file format;
//  - every launch target names a file under Exes/ (web and ftp addresses excepted), every
//    launch list pairs each name with a target, and every movie is in Database\Video;
//  - the banner files hold an entry "*1" whose GIF exists and decodes;
//  - both music tracks are mono PCM WAV files;
//  - each of the five side-panel categories has at least one entry.
// Paths are resolved as the menu resolves them (either separator, any letter case).
QStringList checkDisc(const QString& root);

}  // namespace vokt
