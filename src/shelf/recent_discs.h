// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The discs opened recently, for the shelf: a list of paths, newest first, one a line in
// $XDG_STATE_HOME/vokt/recent.txt (~/.local/state by default), and nothing else.

#include <QString>
#include <QStringList>

namespace vokt {

inline constexpr int kRecentDiscCount = 20;

QString recentDiscsFile();

// The discs of the list that are still there, newest first.
QStringList loadRecentDiscs(const QString& file = recentDiscsFile());

// Puts `disc` (a folder or an image, made absolute) first in the list, drops those past
// kRecentDiscCount, and writes the list whole; a disc that is away now keeps its place. False when it cannot
// be written (the menu runs on all the same).
bool rememberDisc(const QString& disc, const QString& file = recentDiscsFile());

}  // namespace vokt
