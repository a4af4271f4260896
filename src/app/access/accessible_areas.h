// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt's accessibility for the two drawing areas: the stage and the side panel draw their
// pictures themselves, so their thumbnails, tabs, buttons, headers and entries are exposed to
// screen readers as children of the area widget, named in words.

#include <QAccessible>
#include <QWidget>
#include <functional>
#include <vector>

#include "stage/item_names.h"

namespace vokt {

// Gives `area` accessible children: `items` says what they are now, `keyItem` which of them
// the keyboard is on (-1 none), `press` presses one (the "press" action). Thumbnails and
// movie buttons are buttons (a thumbnail's categories its description), tabs page tabs;
// an area of headers and entries is a tree, each header expandable and its entries its
// children. Installs the accessibility factory on first use.
void exposeAreaItems(QWidget* area, std::function<std::vector<NamedItem>()> items,
                     std::function<int()> keyItem, std::function<void(int)> press);

// Shows `widget` (a caption, an advert or a hot area of a picture) to screen readers as a
// button (or a link) named `name`, whose press action calls `press`.
void exposeAsButton(QWidget* widget, const QString& name, std::function<void()> press,
                    QAccessible::Role role = QAccessible::Button);

// Tells screen readers that the keyboard is now on child `item` of `area`.
void announceAreaItem(QWidget* area, int item);

}  // namespace vokt
