// SPDX-License-Identifier: GPL-3.0-or-later
// The three banner files on any bytes: each slot gets a GIF and a link or the loading reports
// one error; a click opens at most the slot's own link, under the disc root when it is a file.
// Input: gban1.txt, NUL, gban2.txt, NUL, gban3.txt.
#include <cstddef>
#include <cstdint>

#include "media/banners.h"
#include "support/fuzz_disc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vokt;
  const QList<QByteArray> parts = fuzz::splitInput(data, size, 3);
  for (int i = 0; i < 3; ++i)
    fuzz::FuzzDisc::instance().write(QStringLiteral("Database/Control/gban%1.txt").arg(i + 1), parts[i]);
  fuzz::FuzzMenu menu;
  Menu& m = menu.m;
  const bool loaded = m.guarded([&] { LoadBanners(m); });
  if (loaded != menu.errors.reports.isEmpty()) fuzz::fail("a failed loading not reported once");
  if (!loaded) return 0;
  const std::int32_t counts[] = {m.BannerCount1, m.BannerCount2, m.BannerCount3};
  const QStringList* files[] = {&m.gban1ctl, &m.gban2ctl, &m.gban3ctl};
  const QString links[] = {m.BannerLink1, m.BannerLink2, m.BannerLink3};
  for (int slot = 1; slot <= 3; ++slot) {
    const std::int32_t count = counts[slot - 1];
    if (count < 1 || count > files[slot - 1]->size()) fuzz::fail("a banner count outside the file");
    menu.ports.calls.clear();
    m.guarded([&] { gbanClick(m, slot); });
    if (menu.ports.calls.size() > 1) fuzz::fail("one click opened more than once");
    fuzz::checkOpened(menu, links[slot - 1]);
  }
  return 0;
}
