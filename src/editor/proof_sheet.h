// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The proof sheet of an issue: one self-contained HTML page that editors print and sign off.
// For every feature its title and categories, its pictures as the stage shows them, its
// tabs, its texts wrapped as the text panel wraps them, its launch lists with the disc file
// each target opens, its movies and its link; then the adverts and the settings. Every
// problem the disc check finds stands in red at the feature it belongs to.

#include <QByteArray>
#include <QString>

namespace vokt {

struct ProofSheet {
  QByteArray html;  // UTF-8, pictures embedded
  int features = 0;
  qsizetype faults = 0;  // problems of the disc check that are not notes
};

// Reads the disc at `root` with the menu's own readers. Needs a GUI application (any platform,
// the offscreen one will do) for the fonts.
ProofSheet makeProofSheet(const QString& root);

}  // namespace vokt
