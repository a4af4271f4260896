// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A whole-disc check for editors and tests: walks a disc root the way the menu reads it and
// lists everything that would go wrong, so an issue can be fixed before it is pressed.

#include <QList>
#include <QString>

namespace vokt {

// One problem, at the file (and the line of a control file) where an editor would fix it.
struct DiscProblem {
  QString path;  // relative to the disc root, '/' between names; the name on the disc where it exists
  int line = 0;  // line of a control file, from 1; 0 when the whole file is meant
  QString message;
  int feature = -1;  // the feature the problem belongs to; -1 for the disc as a whole
  // Worth an editor's look but no fault: the reader sees everything (a text that needs the
  // panel's scroll bar). Notes leave the disc sound.
  bool note = false;
};

// "path:line: message", or "path: message" for a whole file; a note says "note: " first.
QString problemText(const DiscProblem& problem);

// Every problem found, in the order the menu meets them (control files, the catalogue, the
// stage's pictures, the adverts, the music, then each feature's window); empty when the disc
// is sound. A folder with neither an Engine nor a Database tree is no disc: that one problem is
// all. Checked:
//  - the settings file the menu reads (vokt.tmp at the root where there is one, else
//    Engine\Control\Default.txt) and Engine\Control\Ctr.txt can be read and hold their keys;
//    numbers are numbers, "*spritecount" is 0..26, the layout values lie within the stage's
//    limits, transparent colours are "opaque" or colour names;
//  - every feature file exists and holds every key of the feature file format and no other (an
//    unknown key is named at its line with the known key nearest to it), its title fits the
//    side panel's width at the panel's font and is no other feature's, and it stands in at
//    least one category;
//    each of the five categories has at least one entry;
//  - every picture the menu loads exists and decodes as a bitmap (one that does not is named
//    once, with what its first bytes say it is), the stage's pictures fit the picture budget
//    together, each thumbnail's pointer look is the size of its normal look, and the side
//    panel's picture covers the panel;
//  - every banner file holds an entry "*1"; every entry's GIF exists, decodes, and has frames
//    of 130 x 30, the size of the slots;
//  - both music tracks are WAV files with all the sound their header promises, in PCM (other
//    than mono 8- or 16-bit, a note);
//  - every launch target names a file under Exes/ (web and ftp addresses excepted), every
//    launch list pairs each name with a target, every movie is in Database\Video; a text block
//    that needs the text panel's scroll bar is noted, one longer than the bar can follow is a
//    problem;
//  - no folder on the way to a file the menu opens holds two names that differ only in letter
//    case, where the menu would quietly pick one of them.
// Paths are resolved as the menu resolves them (either separator, any letter case). Needs a
// GUI application (any platform, the offscreen one will do) for the fonts of the text checks.
QList<DiscProblem> checkDisc(const QString& root);

// How many of the problems are faults, not notes.
qsizetype faultCount(const QList<DiscProblem>& problems);

}  // namespace vokt
