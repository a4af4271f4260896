// SPDX-License-Identifier: GPL-3.0-or-later
// Any disc path: what it resolves to lies under the disc root and exists; a file reads, and
// anything else fails with the one message naming the path as written (a long one quoted short).
// Input: the path (UTF-8).
#include <QFileInfo>
#include <cstddef>
#include <cstdint>

#include "support/fuzz_disc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vokt;
  const QString path = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const DiscPaths disc(fuzz::FuzzDisc::instance().root());
  const QString& root = disc.root();
  const auto inside = [&](const QString& p) {
    return p == root || (p.startsWith(root + QLatin1Char('/')) && !p.contains(QLatin1String("/../")) &&
                         !p.endsWith(QLatin1String("/..")) && !p.contains(QLatin1String("/./")));
  };
  const auto resolved = disc.resolve(path);
  if (resolved && (!inside(*resolved) || !QFileInfo::exists(*resolved)))
    fuzz::fail("resolved out of the disc", *resolved);
  if (!inside(disc.bestEffort(path))) fuzz::fail("a best-effort path out of the disc", disc.bestEffort(path));
  if (resolved && disc.bestEffort(path) != *resolved)
    fuzz::fail("best effort differs from the resolved path");
  try {
    disc.read(path);
    if (!disc.isFile(path)) fuzz::fail("read something that is no file", path);
  } catch (const DiscError& e) {
    if (disc.isFile(path)) fuzz::fail("a file of the disc did not read", path);
    if (e.text() != QStringLiteral("Cannot open file ") + quoted(path))
      fuzz::fail("another message", e.text());
  }
  return 0;
}
