// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the stage and the side panel show, item by item, in words: the names a screen reader
// announces and the places they stand, in the area's own pixels.

#include <QRect>
#include <QString>
#include <vector>

namespace vokt {

class Menu;

// What an item is, for the role a screen reader gives it.
enum class ItemKind { Thumbnail, Tab, MovieButton, Header, Entry };

struct NamedItem {
  QString name;
  QRect place;
  ItemKind kind = ItemKind::Thumbnail;
  QString description;    // a thumbnail's categories
  bool expanded = false;  // a header whose category is open
  int parent = -1;        // an entry's header, by its index in the same list
  // Thumbnails and tabs can be selected: the thumbnail of the feature whose window is in,
  // the tab of the section that window shows.
  bool selectable = false;
  bool selected = false;
};

// The feature's title as the side panel lists it; for a feature in no category the title of
// its feature file; "Feature <n + 1>" when neither says.
QString FeatureTitle(const Menu& m, int feature);

// The stage's items: every thumbnail (by its feature's title), then the section tabs the
// window shows, then the movie buttons while they are drawn. While the window is in, its
// feature's thumbnail and the tab of the section it shows are selected.
std::vector<NamedItem> StageItems(const Menu& m);
// The index in StageItems of what the keyboard's highlight is on, -1 when it is on nothing.
int StageKeyItem(const Menu& m);

// The side panel's clickable headers and entries, top to bottom, by their captions; an entry
// names the header above it as its parent.
std::vector<NamedItem> PanelNamedItems(const Menu& m);

// A press on an item, as the pointer presses it: on StageItems(m)[item] (a thumbnail opens
// its feature, a tab its section, a movie button does its part) or PanelNamedItems(m)[item]
// (a header opens or closes, an entry opens its feature). Nothing for an item not there.
void PressStageItem(Menu& m, int item);
void PressPanelItem(Menu& m, int item);

}  // namespace vokt
