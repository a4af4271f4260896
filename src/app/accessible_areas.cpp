// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/accessible_areas.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

#include "base/picture/pixel_scale.h"
#include "platform/screen/draw_area_widget.h"

namespace vokt {

namespace {

// The callbacks for one area widget: the current list of items and the index the keyboard is on,
// or -1.
struct AreaSource {
  std::function<std::vector<NamedItem>()> items;
  std::function<int()> keyItem;
};

// Keyed by widget pointer; it is filled by exposeAreaItems and emptied when the widget is
// destroyed.
QHash<QObject*, AreaSource>& sources() {
  static QHash<QObject*, AreaSource> table;
  return table;
}

class AreaAccessible;

// One thumbnail, tab, button, header or entry. It asks its area for its name and place at
// every query, so it is never stale.
class ItemAccessible : public QAccessibleInterface {
 public:
  // `index` is both the item's place in the flat list and its child index in the area.
  ItemAccessible(AreaAccessible* area, int index) : area_(area), index_(index) {}
  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  // Items have no children: the area is a flat list.
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override { return QAccessible::Button; }
  QAccessible::State state() const override;

 private:
  AreaAccessible* area_;
  int index_;
};

class AreaAccessible : public QAccessibleWidget {
 public:
  // The area always reports List, whatever kinds its items are.
  explicit AreaAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::List) {}
  // The registered item interfaces point back to this area, so they are deleted with it.
  ~AreaAccessible() override {
    for (QAccessible::Id id : ids_) QAccessible::deleteAccessibleInterface(id);
  }

  std::vector<NamedItem> items() const {
    const auto it = sources().constFind(object());
    return it == sources().constEnd() ? std::vector<NamedItem>{} : it->items();
  }
  int keyItem() const {
    const auto it = sources().constFind(object());
    return it == sources().constEnd() ? -1 : it->keyItem();
  }
  QPoint origin() const { return widget()->mapToGlobal(QPoint(0, 0)); }
  // The factor the area is shown at: the items' places are in the area's own pixels.
  int scale() const {
    const auto* shown = qobject_cast<const DrawAreaWidget*>(widget());
    return shown ? shown->scale() : 1;
  }
  QRect area() const { return QRect(QPoint(), widget()->size() / scale()); }

  // Every item in the list is a direct child, so the child count is the length of the list.
  int childCount() const override { return int(items().size()); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    // Interfaces are made lazily and in order, so ids_[i] always belongs to child i. They are kept
    // when the list shrinks.
    while (int(ids_.size()) <= index) {
      auto* item = new ItemAccessible(const_cast<AreaAccessible*>(this), int(ids_.size()));
      ids_.push_back(QAccessible::registerAccessibleInterface(item));
    }
    return QAccessible::accessibleInterface(ids_[std::size_t(index)]);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // The match is found among the interfaces already made; one whose index is now past the list's
    // end gives -1.
    for (std::size_t i = 0; i < ids_.size(); ++i)
      if (QAccessible::accessibleInterface(ids_[i]) == child) return int(i) < childCount() ? int(i) : -1;
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    // Converts the global point to area pixels, the unit of every item's place.
    const QPoint local = picturePoint(QPoint(x, y) - origin(), scale());
    const std::vector<NamedItem> shown = items();
    // Later items are drawn over earlier ones.
    for (int i = int(shown.size()) - 1; i >= 0; --i)
      if (shown[std::size_t(i)].place.contains(local)) return child(i);
    return nullptr;
  }

 private:
  mutable std::vector<QAccessible::Id> ids_;
};

// Invalid while its index is past the current list, and valid again if the list grows back.
bool ItemAccessible::isValid() const { return area_->isValid() && index_ < area_->childCount(); }
QWindow* ItemAccessible::window() const { return area_->window(); }
// The parent is always the area, because the list is flat.
QAccessibleInterface* ItemAccessible::parent() const { return area_; }

QString ItemAccessible::text(QAccessible::Text t) const {
  // Only the name is given; every other text is empty.
  if (t != QAccessible::Name) return {};
  const std::vector<NamedItem> shown = area_->items();
  return index_ < int(shown.size()) ? shown[std::size_t(index_)].name : QString();
}

QRect ItemAccessible::rect() const {
  const std::vector<NamedItem> shown = area_->items();
  if (index_ >= int(shown.size())) return {};
  return shownRect(shown[std::size_t(index_)].place, area_->scale()).translated(area_->origin());
}

QAccessible::State ItemAccessible::state() const {
  QAccessible::State s;
  s.focusable = true;
  s.focused = area_->keyItem() == index_;
  const std::vector<NamedItem> shown = area_->items();
  // Marked offscreen when its place does not intersect the area's visible region in area pixels.
  if (index_ < int(shown.size()) && !area_->area().intersects(shown[std::size_t(index_)].place))
    s.offscreen = true;
  return s;
}

// Only registered area widgets get an interface here; for any other object Qt's default interfaces
// are used.
QAccessibleInterface* areaFactory(const QString&, QObject* object) {
  if (object && object->isWidgetType() && sources().contains(object))
    return new AreaAccessible(static_cast<QWidget*>(object));
  return nullptr;
}

}  // namespace

void exposeAreaItems(QWidget* area, std::function<std::vector<NamedItem>()> items,
                     std::function<int()> keyItem) {
  // The static makes the factory install happen only on the first call.
  static const bool installed = [] {
    QAccessible::installFactory(areaFactory);
    return true;
  }();
  (void)installed;
  // A second call for the same widget replaces its callbacks.
  sources().insert(area, AreaSource{std::move(items), std::move(keyItem)});
  // An interface made for the widget before now (a name set on it makes one) would hide
  // the children: it goes, and the next query comes through the factory.
  if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(area))
    if (!dynamic_cast<AreaAccessible*>(made))
      QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
  // The entry goes on destroyed, so the factory never wraps a freed widget.
  QObject::connect(area, &QObject::destroyed, [area] { sources().remove(area); });
}

void announceAreaItem(QWidget* area, int item) {
  const QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(area);
  // The index is checked against the current child count, so an index past the list is not
  // announced.
  if (item < 0 || !iface || item >= iface->childCount()) return;
  // The event names the area widget with the item as its child index.
  QAccessibleEvent event(area, QAccessible::Focus);
  event.setChild(item);
  QAccessible::updateAccessibility(&event);
}

}  // namespace vokt
