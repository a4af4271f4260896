// SPDX-License-Identifier: GPL-3.0-or-later
#include "stage/item_names.h"

#include <algorithm>

#include "base/error_report.h"
#include "control/control_list.h"
#include "control/feature_file.h"
#include "stage/keyboard.h"
#include "stage/side_panel.h"
#include "stage/stage_state.h"
#include "window/feature_selection.h"
#include "window/movie_playback.h"

namespace vokt {

namespace {

int featureCount(const Menu& m) { return std::clamp(m.FeatureCount, 0, kMaxFeatures); }

}  // namespace

QString FeatureTitle(const Menu& m, int feature) {
  // The two-digit number a category entry carries in its second and third characters: feature 3
  // gives "03", and an entry "x03Title" yields "Title"; the first matching entry in any category
  // wins.
  const QString number = QString::number(feature).rightJustified(2, QLatin1Char('0'));
  for (const QStringList& category : m.l)
    for (const QString& entry : category)
      if (entry.mid(1, 2) == number) return entry.mid(3);
  // The feature file is read only when no category lists the feature; an unreadable disc falls
  // through to the numbered name.
  try {
    const QStringList record = loadControlList(m.disc, featureFilePath(feature));
    if (hasKey(record, QStringLiteral("*FeatureTitle")))
      return lookupValue(record, QStringLiteral("*FeatureTitle"));
  } catch (const DiscError&) {
    // No readable file: the number is all there is to say.
  }
  // Numbered from one for the reader: feature 0 reads "Feature 1".
  return QStringLiteral("Feature %1").arg(feature + 1);
}

// The categories a feature is listed in, as the side panel's headers name them.
QString categoriesOf(const Menu& m, int feature) {
  const QString number = QString::number(feature).rightJustified(2, QLatin1Char('0'));
  QStringList in;
  // Bounded by both sizes, so lists past the named categories are skipped; the contains check
  // keeps a category named once even if it lists the feature twice.
  for (std::size_t k = 0; k < m.l.size() && k < kCategoryNames.size(); ++k)
    for (const QString& entry : m.l[k])
      if (entry.mid(1, 2) == number && !in.contains(QLatin1String(kCategoryNames[k])))
        in << QLatin1String(kCategoryNames[k]);
  return in.join(QStringLiteral(", "));
}

std::vector<NamedItem> StageItems(const Menu& m) {
  std::vector<NamedItem> items;
  // featureCount clamps to 0..kMaxFeatures, so a negative count gives no thumbnails and
  // FeatureSprites is indexed only within that range.
  for (int i = 0; i < featureCount(m); ++i) {
    NamedItem thumb{FeatureTitle(m, i), m.FeatureSprites[std::size_t(i)].rect(), ItemKind::Thumbnail,
                    categoriesOf(m, i)};
    thumb.selectable = true;
    thumb.selected = m.WindowIn && m.WindowFeature == i;
    items.push_back(thumb);
  }
  // The window's items, in the order the keys walk them: its shown tabs, then its movie buttons.
  for (int code : WindowKeyStops(m)) {
    // Codes at or above kHoverPlay are movie buttons, which are never selectable; lower codes are
    // tab indices that index kSectionTabNames and TabSprites.
    if (code >= kHoverPlay) {
      items.push_back({MovieButtonName(code), MovieButtonSprite(m, code).rect(), ItemKind::MovieButton});
      continue;
    }
    NamedItem tab{QString::fromLatin1(kSectionTabNames[std::size_t(code)]),
                  m.TabSprites[std::size_t(code)].rect(), ItemKind::Tab};
    tab.selectable = true;
    tab.selected = m.ShownSection == code;
    items.push_back(tab);
  }
  return items;
}

int StageKeyItem(const Menu& m) {
  const KeyFocus& keys = m.keys;
  if (!keys.active) return -1;
  if (m.WindowIn) {
    // The window's items follow the thumbnails in the order the keys walk them.
    const std::vector<int> stops = WindowKeyStops(m);
    const auto at = std::find(stops.begin(), stops.end(), keys.tab);
    // Matches StageItems' order, thumbnails first: with 5 thumbnails and the highlight on the
    // third stop, the result is 5 + 2 = 7.
    return at == stops.end() ? -1 : featureCount(m) + int(at - stops.begin());
  }
  return keys.thumbnail >= 0 && keys.thumbnail < featureCount(m) ? keys.thumbnail : -1;
}

std::vector<NamedItem> PanelNamedItems(const Menu& m) {
  std::vector<NamedItem> items;
  int header = -1;
  for (const QString& name : PanelItems(m)) {
    // Panel rows are 4 pixels tall, and the item spans its first to last row in screenlist: rows
    // 2..4 give top 8 and height 12.
    const int first = int(m.screenlist.indexOf(name));
    const int last = int(m.screenlist.lastIndexOf(name));
    NamedItem item{PanelItemCaption(name), QRect(0, first * 4, kPanelWidth, (last - first + 1) * 4)};
    const auto category = std::find_if(kCategoryNames.begin(), kCategoryNames.end(),
                                       [&](const char* c) { return name == QLatin1String(c); });
    if (category != kCategoryNames.end()) {
      const int k = int(category - kCategoryNames.begin());
      item.kind = ItemKind::Header;
      // A mask shorter than k reads as closed.
      item.expanded = k < m.PanelOpenMask.size() && m.PanelOpenMask[k] == u'1';
      // Entries point back to the latest header by its index; entries before any header keep
      // parent -1.
      header = int(items.size());
    } else {
      item.kind = ItemKind::Entry;
      item.parent = header;
    }
    items.push_back(item);
  }
  return items;
}

void PressStageItem(Menu& m, int item) {
  const int n = featureCount(m);
  if (item < 0) return;
  int target = -1;
  // Indices past the thumbnails map back through WindowKeyStops, the same order StageItems uses,
  // so both sides agree on what each index names.
  if (item >= n) {
    const std::vector<int> stops = WindowKeyStops(m);
    if (item - n >= int(stops.size())) return;
    target = stops[std::size_t(item - n)];
  }
  PressAt(m, item < n ? item : -1, target);
}

void PressPanelItem(Menu& m, int item) {
  const QStringList items = PanelItems(m);
  if (item < 0 || item >= items.size()) return;
  // A click on the item's first row: the press stores where, the click acts on it.
  DXDraw1MouseDown(m, int(m.screenlist.indexOf(items.at(item))) * 4);
  DXDraw1Click(m);
}

}  // namespace vokt
