// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the stage and the side panel show, item by item, in words: the names a screen reader
// announces and the places they stand, in the area's own pixels.

#include <QRect>
#include <QString>
#include <vector>

namespace vokt {

class Menu;

struct NamedItem {
  QString name;
  QRect place;
};

// The feature's title as the side panel lists it; for a feature in no category the title of
// its feature file; "Feature <n + 1>" when neither says.
QString FeatureTitle(const Menu& m, int feature);

// The stage's items: every thumbnail (by its feature's title), then the section tabs the
// window shows, then the movie buttons while they are drawn.
std::vector<NamedItem> StageItems(const Menu& m);
// The index in StageItems of what the keyboard's highlight is on, -1 when it is on nothing.
int StageKeyItem(const Menu& m);

// The side panel's clickable headers and entries, top to bottom, by their captions.
std::vector<NamedItem> PanelNamedItems(const Menu& m);

}  // namespace vokt
