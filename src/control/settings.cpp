// SPDX-License-Identifier: GPL-3.0-or-later
#include "control/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "base/disc/disc_path.h"
#include "base/error_report.h"
#include "control/control_list.h"
#include "stage/stage_state.h"

namespace vokt {

QString discSettingsFile(const DiscPaths& disc) {
  return disc.isFile(kRootSettingsFile) ? kRootSettingsFile : kSettingsFile;
}

QString readersConfigHome() {
  const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  return config.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : config;
}

QStringList settingsOverrides(const QString& discRoot) {
#ifdef Q_OS_WIN
  Q_UNUSED(discRoot);
  return {QStringLiteral("c:\\vokt.tmp"), QStringLiteral("d:\\vokt.tmp")};
#else
  const QString config = readersConfigHome();
  const QString atRoot = DiscPaths(discRoot)
                             .resolve(kRootSettingsFile)
                             .value_or(QDir(discRoot).absoluteFilePath(kRootSettingsFile));
  // The reader's file is named for what it holds; the name it had before is still read.
  return {config + QLatin1Char('/') + kReadersSettingsFile,
          config + QLatin1Char('/') + kReadersOldSettingsFile, atRoot};
#endif
}

namespace {

// A settings file: the one at the disc's root is read from the disc (an image's is inside it),
// any other from the file system.
QStringList readSettingsFile(const DiscPaths& disc, const QString& path) {
  auto file = disc.openResolved(path);
  if (!file) file = openLocalFile(path);
  const auto bytes = file ? readWhole(*file) : std::nullopt;
  if (!bytes) failCannotOpen(QDir::toNativeSeparators(path));
  return splitLines(*bytes);
}

}  // namespace

void LoadControlFiles(Menu& m, const QStringList& overrides) {
  m.cfig.clear();
  bool found = false;
  for (const QString& path : overrides) {
    if (QFileInfo(path).isFile() || m.disc.openResolved(path)) {
      m.cfig = readSettingsFile(m.disc, path);
      found = true;
      break;
    }
  }
  if (!found) m.cfig = loadControlList(m.disc, kSettingsFile);

  // Only an exact "yes" counts: other letter case or a trailing blank is not "yes".
  m.MusicOff = lookupValue(m.cfig, QStringLiteral("*CDMUSIC")) != QLatin1String("yes");
  m.UseGrid = lookupValue(m.cfig, QStringLiteral("*USEGRID")) == QLatin1String("yes");
  lookupValue(m.cfig, QStringLiteral("*INTBROWSER"));  // read, but changes nothing
  // Less motion only when asked for: a missing key does not fall back to the first line.
  m.ReducedMotion = hasKey(m.cfig, QStringLiteral("*REDUCEDMOTION")) &&
                    lookupValue(m.cfig, QStringLiteral("*REDUCEDMOTION")) == QLatin1String("yes");

  m.controlbox.clear();
  m.controlbox = loadControlList(m.disc, kStageControlFile);
  m.monthlabel = lookupValue(m.controlbox, QStringLiteral("*month"));
  m.FeatureCount = featureCountOf(m.controlbox);
  m.yearlabel = lookupValue(m.controlbox, QStringLiteral("*year"));
  lookupValue(m.controlbox, QStringLiteral("*bgspriteson"));  // read, but changes nothing
}

int featureCountOf(const QStringList& controlbox) {
  return toIntegerWithin(lookupValue(controlbox, QStringLiteral("*spritecount")), 0, kMaxFeatures,
                         QStringLiteral("Sprite count"));
}

std::optional<int> declaredFeatureCount(const DiscPaths& disc) {
  try {
    return featureCountOf(loadControlList(disc, kStageControlFile));
  } catch (const DiscError&) {
    return std::nullopt;
  }
}

}  // namespace vokt
