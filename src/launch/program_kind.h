// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a launch target is, read from its first bytes rather than its name: a Windows program, a
// DOS program, or anything else (a document, a picture, an archive, a page), which the desktop
// opens. Each kind of program is started by the runner made for it.

#include <QString>

class QIODevice;

namespace vokt {

enum class ProgramKind {
  Document,   // not a program: the desktop's open action
  Windows,    // MZ with a PE header (PE32 or PE32+)
  Windows16,  // MZ with an NE header: 16-bit Windows (Wine with its 32-bit part)
  Dos,        // plain MZ, MZ with an LE or LX header (DOS extenders), .com and .bat files
};

// The kind of the program in `file`, read from its start (at most a few hundred bytes, wherever
// the new header's offset points). `name` is the file's name, for the kinds without a header
// (.com, .bat). A header that is cut short or lies (its new header's offset past the end, zero
// or inside the old header) is taken for what the rest says: a plain MZ is a DOS program.
ProgramKind programKindOf(QIODevice& file, const QString& name);
// The same for a file on disk; a file that cannot be read is a Document.
ProgramKind programKindOfFile(const QString& path);

// "Windows program", "16-bit Windows program", "DOS program", for messages.
QString programKindName(ProgramKind kind);

}  // namespace vokt
