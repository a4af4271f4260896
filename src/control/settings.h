// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings file and the stage control file, read once at start-up.

#include <QString>
#include <QStringList>
#include <optional>

namespace vokt {

class DiscPaths;
class Menu;

// The disc's two trees: the menu's own files, and the issue's.
inline const QString kEngineFolder = QStringLiteral("Engine");
inline const QString kDatabaseFolder = QStringLiteral("Database");

// The disc's settings file and the stage control file.
inline const QString kSettingsFile = QStringLiteral("Engine\\Control\\Default.txt");
inline const QString kStageControlFile = QStringLiteral("Engine\\Control\\Ctr.txt");

// The settings file a disc may hold at its root, read in place of kSettingsFile.
inline const QString kRootSettingsFile = QStringLiteral("vokt.tmp");
// The settings file the menu reads from a disc: kRootSettingsFile where the disc holds that
// file, else kSettingsFile.
QString discSettingsFile(const DiscPaths& disc);

// The reader's own settings file under $XDG_CONFIG_HOME (~/.config by default), and the name
// it had before, still read where the new one is missing.
inline const QString kReadersSettingsFile = QStringLiteral("vokt/settings.txt");
inline const QString kReadersOldSettingsFile = QStringLiteral("vokt/vokt.tmp");
// The reader's file of the runners' commands (launch/runners.h), in the same folder.
inline const QString kReadersRunnersFile = QStringLiteral("vokt/vokt.conf");

// $XDG_CONFIG_HOME, ~/.config where it is not set: where the reader's files above lie.
QString readersConfigHome();

// Where the settings may be overridden, searched in order before the disc's own
// kSettingsFile. On Windows "c:\vokt.tmp" then "d:\vokt.tmp"; elsewhere the reader's own
// file (kReadersSettingsFile, then kReadersOldSettingsFile), then vokt.tmp at the disc root.
// Real paths; the disc root's file is resolved like every disc path.
QStringList settingsOverrides(const QString& discRoot);

// Reads the settings into `cfig` (the first file found, never merged) and the stage control
// file into `controlbox`, and sets MusicOff, UseGrid, FeatureCount and the month and year
// captions, in that order. A "*spritecount" outside 0..26 is rejected with
// "Sprite count <n> is outside 0 to 26": the feature table has no room for more.
void LoadControlFiles(Menu& m, const QStringList& overrides);

// The feature count of the stage control file's lines ("*spritecount"), failing as the loading
// does when it is no number or outside 0..26.
int featureCountOf(const QStringList& controlbox);
// The feature count the disc's stage control file declares; none when the loading would fail
// on it (and say so).
std::optional<int> declaredFeatureCount(const DiscPaths& disc);

}  // namespace vokt
