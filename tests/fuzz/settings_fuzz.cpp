// SPDX-License-Identifier: GPL-3.0-or-later
// The settings and the stage control file on any bytes: the loading either sets every value
// from them or reports one error, and never leaves more features than the stage has room for.
// Input: the reader's override (none when empty), NUL, Engine\Control\Default.txt, NUL,
// Engine\Control\Ctr.txt.
#include <QFile>
#include <cstddef>
#include <cstdint>

#include "control/control_list.h"
#include "control/settings.h"
#include "support/fuzz_disc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vokt;
  const QList<QByteArray> parts = fuzz::splitInput(data, size, 3);
  const fuzz::FuzzDisc& disc = fuzz::FuzzDisc::instance();
  const QString override = disc.root() + QStringLiteral("/vokt.tmp");
  if (parts[0].isEmpty())
    QFile::remove(override);
  else
    disc.write(QStringLiteral("vokt.tmp"), parts[0]);
  disc.write(QStringLiteral("Engine/Control/Default.txt"), parts[1]);
  disc.write(QStringLiteral("Engine/Control/Ctr.txt"), parts[2]);

  fuzz::FuzzMenu menu;
  Menu& m = menu.m;
  const bool loaded = m.guarded([&] { LoadControlFiles(m, {override}); });
  if (loaded != menu.errors.reports.isEmpty()) fuzz::fail("a failed loading not reported once");
  if (m.FeatureCount < 0 || m.FeatureCount > kMaxFeatures)
    fuzz::fail("a feature count the stage has no room for");
  if (!loaded) return 0;
  const QStringList settings = splitLines(parts[0].isEmpty() ? parts[1] : parts[0]);
  if (m.cfig != settings) fuzz::fail("the settings are not the first file found");
  if (m.MusicOff != (lookupValue(settings, QStringLiteral("*CDMUSIC")) != QLatin1String("yes")))
    fuzz::fail("music set from another value");
  return 0;
}
