// SPDX-License-Identifier: GPL-3.0-or-later
// A feature file on any bytes, through everything that reads one: the catalogue scan, the
// chosen feature's record, every section by tab and by the tab timer, every launcher page and
// every launch button. Nothing opened may lie outside the disc root, and a target reaches the
// opener as one whole name. Input: the feature file.
#include <cstddef>
#include <cstdint>

#include "control/control_list.h"
#include "control/feature_file.h"
#include "launch/launcher.h"
#include "support/fuzz_disc.h"
#include "window/feature_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vokt;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  fuzz::FuzzDisc::instance().write(QStringLiteral("Database/Control/featur0.txt"), bytes);
  fuzz::FuzzMenu menu;
  Menu& m = menu.m;

  const CategoryLists lists = scanFeatureCatalogue(m.disc, 1, m.errors);
  const QString kinds = QStringLiteral("DUPSX");
  for (int c = 0; c < 5; ++c) {
    if (lists[std::size_t(c)].size() > 1) fuzz::fail("one feature listed twice in a category");
    for (const QString& entry : lists[std::size_t(c)])
      if (!entry.startsWith(kinds[c] + QStringLiteral("00")))
        fuzz::fail("an entry without its kind and number", entry);
  }

  m.fbox = splitLines(bytes);
  for (const TextBlockKeys& keys : kSectionTexts)
    textBlock(m.fbox, QLatin1String(keys.beginKey), QLatin1String(keys.endKey));
  m.guarded([&] { ReadFeatureRecord(m); });
  if (!m.fbox.isEmpty() && m.SectionMask.size() != 8)
    fuzz::fail("a section mask that is not 8 places", m.SectionMask);

  for (const SectionOrigin origin : {SectionOrigin::ByClick, SectionOrigin::Automatic}) {
    for (int k = 0; k < 8; ++k) {
      menu.ports.calls.clear();
      m.guarded([&] { OpenSection(m, k, origin); });
      if (k == 7) fuzz::checkOpened(menu, m.FeatureURL);
      if (m.maps.ListBox2.size() > m.maps.ListBox1.size()) fuzz::fail("more targets than names");
      const int pages = launcherPageCount(m.maps);
      for (int page = -1; page <= pages; ++page) {
        const LauncherPage shown = launcherPage(m.maps, page);
        for (const LauncherSlot& slot : shown.buttons) {
          if (!slot.visible) continue;
          if (slot.caption != m.maps.ListBox1.value(slot.entry))
            fuzz::fail("a button with another entry's name");
          const auto target = launcherTarget(m.maps, slot.entry);
          if (slot.enabled != target.has_value()) fuzz::fail("a button enabled without a target");
          menu.ports.calls.clear();
          m.guarded([&] { launchEntry(m, slot.entry); });
          if (target) fuzz::checkOpened(menu, *target);
          if (menu.ports.calls.size() > 1) fuzz::fail("one press opened more than once");
        }
      }
    }
  }
  return 0;
}
