// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/access/accessible_areas.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

#include "base/picture/pixel_scale.h"
#include "platform/screen/draw_area_widget.h"

namespace vokt {

namespace {

// The three callbacks registered for one area widget, looked up by the widget's pointer at every
// query. `items` gives the whole current list, `keyItem` the index the keyboard is on (or -1), and
// `press` acts on an index.
struct AreaSource {
  std::function<std::vector<NamedItem>()> items;
  std::function<int()> keyItem;
  std::function<void(int)> press;
};

// What exposeAsButton stored for one widget. ButtonAccessible reads `role` once, when it is built,
// and reads `name` and `press` again at each query.
struct ButtonSource {
  QString name;
  std::function<void()> press;
  QAccessible::Role role = QAccessible::Button;
};

// The table is a function-local static, so it exists on first use. It is keyed by the widget's
// QObject pointer, and its entry goes when that widget sends destroyed.
QHash<QObject*, ButtonSource>& buttons() {
  static QHash<QObject*, ButtonSource> table;
  return table;
}

// A label that acts as a button: a button's role, its clean name, the press action.
// QAccessibleWidget is already an action interface; the press replaces its actions.
class ButtonAccessible : public QAccessibleWidget {
 public:
  // The role is read from the table when the interface is made. The factory builds this class only
  // for widgets that are in the table, so the default ButtonSource returned by value() for a
  // missing key is not reached through it.
  explicit ButtonAccessible(QWidget* widget) : QAccessibleWidget(widget, buttons().value(widget).role) {}
  QString text(QAccessible::Text t) const override {
    // The name comes from the stored name, not from the widget's own text, so a caption's
    // on-screen text does not become its spoken name.
    if (t == QAccessible::Name) return buttons().value(object()).name;
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    // Marked focusable whatever the widget's own focus policy, so a screen reader can land on a
    // label.
    s.focusable = true;
    return s;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  QString localizedActionDescription(const QString& name) const override {
    return name == pressAction() ? QStringLiteral("Press") : QString();
  }
  void doAction(const QString& name) override {
    if (name != pressAction()) return;
    // The lookup is done at each press, so a widget removed from the table, or one registered with
    // an empty press, does nothing.
    const auto it = buttons().constFind(object());
    if (it != buttons().constEnd() && it->press) it->press();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// Holds the registered areas, keyed by widget pointer; exposeAreaItems fills it and the destroyed
// signal empties it.
QHash<QObject*, AreaSource>& sources() {
  static QHash<QObject*, AreaSource> table;
  return table;
}

class AreaAccessible;

// One thumbnail, tab, button, header or entry. It asks its area for its name and place at
// every query, so it is never stale.
class ItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  // Holds a raw pointer to its area. The area deletes every item interface it registered in its
  // destructor, so the area outlives its items.
  ItemAccessible(AreaAccessible* area, int index) : area_(area), index_(index) {}
  bool isValid() const override;
  // An item is not a QObject of its own; it exists only as a virtual child of the area.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int index) const override;
  int childCount() const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  // Only the action interface is offered, so screen readers can call the press action.
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  QString localizedActionDescription(const QString& name) const override {
    return name == pressAction() ? QStringLiteral("Press") : QString();
  }
  void doAction(const QString& name) override;
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  int index() const { return index_; }

 private:
  // Copies the item at index_ from a fresh list, or returns a default NamedItem once the list has
  // shrunk below index_.
  NamedItem item() const;
  AreaAccessible* area_;
  int index_;  // in the area's whole list of items
};

class AreaAccessible : public QAccessibleWidget {
 public:
  // List is only the starting role; role() below answers Tree when the list holds a header.
  explicit AreaAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::List) {}
  // The item interfaces were registered with Qt and point back to this area, so they must go with
  // it.
  ~AreaAccessible() override {
    for (QAccessible::Id id : ids_) QAccessible::deleteAccessibleInterface(id);
  }

  // Empty once the widget has left the table, so item counts fall to zero rather than calling a
  // callback that is gone.
  std::vector<NamedItem> items() const {
    const auto it = sources().constFind(object());
    return it == sources().constEnd() ? std::vector<NamedItem>{} : it->items();
  }
  int keyItem() const {
    const auto it = sources().constFind(object());
    return it == sources().constEnd() ? -1 : it->keyItem();
  }
  void press(int item) const {
    const auto it = sources().constFind(object());
    if (it != sources().constEnd() && it->press) it->press(item);
  }
  // The area's top-left corner in global screen coordinates, which both rect() and childAt() use.
  QPoint origin() const { return widget()->mapToGlobal(QPoint(0, 0)); }
  // The factor the area is shown at: the items' places are in the area's own pixels.
  int scale() const {
    const auto* shown = qobject_cast<const DrawAreaWidget*>(widget());
    return shown ? shown->scale() : 1;
  }
  // The visible region in the area's own pixels: a widget of 800×600 shown at scale 2 gives 0,0
  // 400×300.
  QRect area() const { return QRect(QPoint(), widget()->size() / scale()); }

  // A list of headers and entries is a tree.
  QAccessible::Role role() const override {
    // A single header anywhere in the list turns the whole area into a tree.
    for (const NamedItem& item : items())
      if (item.kind == ItemKind::Header) return QAccessible::Tree;
    return QAccessible::List;
  }

  // The items whose parent is `parent` (-1: the area's own), by their index in the list.
  std::vector<int> childrenOf(int parent) const {
    // A linear scan of a fresh list at each call, keeping ascending list order. With parents [-1,
    // -1, 1], childrenOf(-1) is {0, 1} and childrenOf(1) is {2}.
    std::vector<int> found;
    const std::vector<NamedItem> shown = items();
    for (int i = 0; i < int(shown.size()); ++i)
      if (shown[std::size_t(i)].parent == parent) found.push_back(i);
    return found;
  }
  // The interface of the item at `index` of the whole list, made once.
  QAccessibleInterface* item(int index) const {
    // The bounds check uses the current list, but interfaces already made are kept when the list
    // shrinks; ItemAccessible::isValid reports those that are past its end.
    if (index < 0 || index >= int(items().size())) return nullptr;
    // Interfaces are made in order for every index up to `index`, so ids_[i] is always the
    // interface of list index i.
    while (int(ids_.size()) <= index) {
      // The const_cast is needed because this method is const while the item keeps a non-const
      // pointer to its area.
      auto* made = new ItemAccessible(const_cast<AreaAccessible*>(this), int(ids_.size()));
      ids_.push_back(QAccessible::registerAccessibleInterface(made));
    }
    return QAccessible::accessibleInterface(ids_[std::size_t(index)]);
  }

  int childCount() const override { return int(childrenOf(-1).size()); }
  // `index` counts only the top-level items, so it is first mapped to a list index through
  // childrenOf(-1).
  QAccessibleInterface* child(int index) const override {
    const std::vector<int> top = childrenOf(-1);
    return index >= 0 && index < int(top.size()) ? item(top[std::size_t(index)]) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const std::vector<int> top = childrenOf(-1);
    for (int i = 0; i < int(top.size()); ++i)
      if (item(top[std::size_t(i)]) == child) return i;
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    // Converts the global point to the area's own pixels, the unit in which every item's place is
    // held.
    const QPoint local = picturePoint(QPoint(x, y) - origin(), scale());
    const std::vector<NamedItem> shown = items();
    // Later items are drawn over earlier ones.
    for (int i = int(shown.size()) - 1; i >= 0; --i)
      if (shown[std::size_t(i)].place.contains(local)) return item(i);
    return nullptr;
  }

 private:
  mutable std::vector<QAccessible::Id> ids_;
};

// An item past the end of the current list turns invalid while its registered interface lives on,
// so a later growth of the list makes it valid again.
bool ItemAccessible::isValid() const { return area_->isValid() && index_ < int(area_->items().size()); }
QWindow* ItemAccessible::window() const { return area_->window(); }

NamedItem ItemAccessible::item() const {
  const std::vector<NamedItem> shown = area_->items();
  return index_ < int(shown.size()) ? shown[std::size_t(index_)] : NamedItem{};
}

QAccessibleInterface* ItemAccessible::parent() const {
  const int parent = item().parent;
  // A parent index of 0 or more names a header in the same list; -1 means the area itself.
  return parent >= 0 ? area_->item(parent) : static_cast<QAccessibleInterface*>(area_);
}

// The children are the items whose parent is this item's own list index, which are the entries
// under a header.
int ItemAccessible::childCount() const { return int(area_->childrenOf(index_).size()); }

QAccessibleInterface* ItemAccessible::child(int index) const {
  const std::vector<int> mine = area_->childrenOf(index_);
  return index >= 0 && index < int(mine.size()) ? area_->item(mine[std::size_t(index)]) : nullptr;
}

int ItemAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const std::vector<int> mine = area_->childrenOf(index_);
  for (int i = 0; i < int(mine.size()); ++i)
    if (area_->item(mine[std::size_t(i)]) == child) return i;
  return -1;
}

QString ItemAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Name) return item().name;
  // The description carries, for example, a thumbnail's categories.
  if (t == QAccessible::Description) return item().description;
  return {};
}

QRect ItemAccessible::rect() const {
  const std::vector<NamedItem> shown = area_->items();
  if (index_ >= int(shown.size())) return {};
  // shownRect scales the place from area pixels to widget pixels, and the translation then makes
  // the rectangle global, as Qt expects.
  return shownRect(shown[std::size_t(index_)].place, area_->scale()).translated(area_->origin());
}

QAccessible::Role ItemAccessible::role() const {
  // Any kind not listed here, such as thumbnails and movie buttons, is reported as a button.
  switch (item().kind) {
    case ItemKind::Tab:
      return QAccessible::PageTab;
    case ItemKind::Header:
    case ItemKind::Entry:
      return QAccessible::TreeItem;
    default:
      return QAccessible::Button;
  }
}

QAccessible::State ItemAccessible::state() const {
  QAccessible::State s;
  const NamedItem shown = item();
  s.focusable = true;
  // Focus follows the keyboard's item in the area, not Qt's focus widget.
  s.focused = area_->keyItem() == index_;
  s.selectable = shown.selectable;
  s.selected = shown.selected;
  if (shown.kind == ItemKind::Header) {
    s.expandable = true;
    s.expanded = shown.expanded;
    s.collapsed = !shown.expanded;
  }
  // An item whose place lies wholly outside the visible region is marked offscreen, for example an
  // entry scrolled out of view.
  if (!area_->area().intersects(shown.place)) s.offscreen = true;
  return s;
}

void ItemAccessible::doAction(const QString& name) {
  if (name == pressAction()) area_->press(index_);
}

// Areas are checked first, so a widget registered both ways gets the area interface.
QAccessibleInterface* areaFactory(const QString&, QObject* object) {
  if (object && object->isWidgetType() && sources().contains(object))
    return new AreaAccessible(static_cast<QWidget*>(object));
  if (object && object->isWidgetType() && buttons().contains(object))
    return new ButtonAccessible(static_cast<QWidget*>(object));
  return nullptr;
}

void installFactory() {
  // The lambda runs once, because the static is initialised only once, so the factory is installed
  // a single time.
  static const bool installed = [] {
    QAccessible::installFactory(areaFactory);
    return true;
  }();
  (void)installed;
}

// An interface made for the widget before now (a name set on it makes one) would stand in
// for ours: it goes, and the next query comes through the factory.
template <typename Ours>
void dropOtherInterface(QWidget* widget) {
  // The query returns the interface Qt already holds, or makes one. If that interface is not ours,
  // it is deleted so that the next query reaches our factory.
  if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget))
    if (!dynamic_cast<Ours*>(made)) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

}  // namespace

// The factory is installed before the old interface is dropped, so the next query builds an
// AreaAccessible. Calling this again for the same widget replaces its callbacks.
void exposeAreaItems(QWidget* area, std::function<std::vector<NamedItem>()> items,
                     std::function<int()> keyItem, std::function<void(int)> press) {
  installFactory();
  sources().insert(area, AreaSource{std::move(items), std::move(keyItem), std::move(press)});
  dropOtherInterface<AreaAccessible>(area);
  // Removing the entry on destroyed keeps the factory from building an interface over a pointer to
  // a freed widget.
  QObject::connect(area, &QObject::destroyed, [area] { sources().remove(area); });
}

void exposeAsButton(QWidget* widget, const QString& name, std::function<void()> press,
                    QAccessible::Role role) {
  installFactory();
  buttons().insert(widget, ButtonSource{name, std::move(press), role});
  // Setting the name can create a default interface, which is why it comes before
  // dropOtherInterface, which removes that interface again.
  widget->setAccessibleName(name);
  dropOtherInterface<ButtonAccessible>(widget);
  QObject::connect(widget, &QObject::destroyed, [widget] { buttons().remove(widget); });
}

void announceAreaItem(QWidget* area, int item) {
  // The cast gives null when the widget's interface is not an AreaAccessible, for example when the
  // area was never registered.
  auto* iface = dynamic_cast<AreaAccessible*>(QAccessible::queryAccessibleInterface(area));
  if (item < 0 || !iface) return;
  // item() makes the item's interface if it does not exist yet, and gives null for an index past
  // the end of the list.
  QAccessibleInterface* focused = iface->item(item);
  if (!focused) return;
  // The event names the item itself, also an entry inside its header.
  QAccessibleEvent event(focused, QAccessible::Focus);
  QAccessible::updateAccessibility(&event);
}

}  // namespace vokt
