// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one text format of every control file: a key is a line of its own beginning with "*",
// its value is the next line, taken whole. Lines are never trimmed.

#include <QByteArray>
#include <QRgb>
#include <QString>
#include <QStringList>

namespace vokt {

class DiscPaths;

// Lines end at CR LF, LF or CR; the last line needs no end. Text is UTF-8 when the bytes are
// valid UTF-8, else the disc's old 8-bit code page (read as Latin-1).
QStringList splitLines(const QByteArray& bytes);

// Reads a control file from the disc: "Cannot open file <discPath>" when it cannot be read.
QStringList loadControlList(const DiscPaths& disc, const QString& discPath);

// Index of the first line equal to the key ignoring letter case, -1 when there is none.
qsizetype findKey(const QStringList& list, const QString& key);

// The line `offset` lines after the key (1: its value). An absent key counts as index -1, so
// its value is the first line. Past the end: "List index out of bounds (<index>)".
QString lookupValue(const QStringList& list, const QString& key, int offset = 1);

// Line i, or "List index out of bounds (<i>)".
QString lineAt(const QStringList& list, qsizetype i);

// A presence key: some line equals it, ignoring case.
inline bool hasKey(const QStringList& list, const QString& key) { return findKey(list, key) >= 0; }

// The 18 colour names of the control files ("clFuchsia", ...), matched exactly; returned as
// 0xRRGGBB. A name outside the table gives black.
QRgb colourOfName(const QString& name);
bool isColourName(const QString& name);

}  // namespace vokt
