// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader hears on the sample disc: the drawn thumbnails, tabs, headers and
// entries as named children of their drawing areas, the adverts by name, and the keyboard's
// highlight as the focused child.
#include <QtGui/private/qguiapplication_p.h>
#include <gtest/gtest.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QUrl>

#include "app/controller_input.h"
#include "app/launcher/launcher_window.h"
#include "app/main_window.h"
#include "base/disc/disc_path.h"
#include "base/error_report.h"
#include "control/control_list.h"
#include "platform/input/gamepads.h"
#include "platform/screen/draw_area_widget.h"
#include "program/program.h"
#include "stage/menu_ports.h"
#include "stage/side_panel.h"
#include "stage/stage_state.h"
#include "support/recording_ports.h"

namespace vokt {
namespace {

const QString kSampleDisc = QStringLiteral(VOKT_SOURCE_DIR "/disc");

QStringList names(QAccessibleInterface* area) {
  QStringList result;
  for (int i = 0; i < area->childCount(); ++i) result << area->child(i)->text(QAccessible::Name);
  return result;
}

// The title line of each feature file, read here without the program's help.
QStringList featureTitles(int count) {
  QStringList titles;
  for (int n = 0; n < count; ++n) {
    QFile file(kSampleDisc + QStringLiteral("/Database/Control/featur%1.txt").arg(n));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << n;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    titles << lines.value(lines.indexOf(QStringLiteral("*FeatureTitle")) + 1);
  }
  return titles;
}

struct SampleDisc : ::testing::Test {
  SampleDisc() : program(kSampleDisc, {}, scheduler, errors, ports) {
    program.createMainWindow();
    program.DXTimerActivate();
    window = std::make_unique<MainWindow>(program);
    window->show();
    scheduler.stepFrames(1);  // the first frame lays out the side panel
  }
  Menu& m() { return program.menu; }

  Scheduler scheduler;
  RecordingErrorSink errors;
  RecordingPorts ports;
  Program program;
  std::unique_ptr<MainWindow> window;
};

TEST_F(SampleDisc, ThumbnailsAreNamedByTheirFeaturesTitles) {
  ASSERT_TRUE(errors.reports.isEmpty()) << errors.reports.join(QLatin1Char('\n')).toStdString();
  QAccessibleInterface* stage = QAccessible::queryAccessibleInterface(window->stage());
  ASSERT_NE(stage, nullptr);
  const QStringList titles = featureTitles(m().FeatureCount);
  ASSERT_EQ(titles.size(), 16);
  EXPECT_EQ(names(stage), titles);
  EXPECT_FALSE(titles.contains(QString()));

  // Each stands where its thumbnail is shown, at 1x and in a window twice the size, and the
  // reader's point finds it there.
  for (const int scale : {1, 2}) {
    window->setWindowScale(scale);
    for (int i = 0; i < stage->childCount(); ++i) {
      const SpriteRec& thumb = m().FeatureSprites[std::size_t(i)];
      const QRect place(window->stage()->mapToGlobal(QPoint(thumb.X, thumb.Y) * scale),
                        QSize(thumb.width(), thumb.height()) * scale);
      EXPECT_EQ(stage->child(i)->rect(), place) << i << " x" << scale;
      EXPECT_EQ(stage->indexOfChild(stage->child(i)), i);
    }
    const SpriteRec& last = m().FeatureSprites[15];
    if (last.X > 0 && last.right() < kStageWidth) {
      const QPoint point = window->stage()->mapToGlobal(QPoint(last.X + 5, last.Y + 5) * scale);
      QAccessibleInterface* found = stage->childAt(point.x(), point.y());
      ASSERT_NE(found, nullptr) << scale;
      EXPECT_EQ(found->text(QAccessible::Name), titles[15]) << scale;
    }
  }
}

TEST_F(SampleDisc, HeadersEntriesTabsAndAdvertsAreNamed) {
  QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(window->sidePanel());
  ASSERT_NE(panel, nullptr);
  const QStringList headers = {QStringLiteral("Demos"), QStringLiteral("Utilities"),
                               QStringLiteral("Previews"), QStringLiteral("Strategies"),
                               QStringLiteral("Xtras")};
  EXPECT_EQ(names(panel), headers);

  // An open category adds its entries, by title, as the children of its header.
  ChoosePanelRow(m(), QStringLiteral("Demos"));
  QStringList expected;
  for (const QString& entry : m().l[0]) expected << entry.mid(3);
  ASSERT_GT(m().l[0].size(), 0);
  EXPECT_EQ(names(panel), headers);
  EXPECT_EQ(names(panel->child(0)), expected);
  for (int i = 0; i < panel->child(0)->childCount(); ++i)
    EXPECT_EQ(panel->child(0)->child(i)->parent(), panel->child(0)) << i;

  // A chosen feature's window adds its shown tabs, by section, after the thumbnails.
  ChoosePanelRow(m(), m().l[0].front());
  scheduler.advanceMs(500);
  QAccessibleInterface* stage = QAccessible::queryAccessibleInterface(window->stage());
  const QStringList shown = names(stage).mid(m().FeatureCount);
  QStringList sections;
  const char* const all[] = {"Demos",      "Patches",  "Utilities", "Maps",
                             "Interviews", "Strategy", "AV movie",  "Web link"};
  for (int k = 0; k < 8; ++k)
    if (m().SectionMask[k] == u'1') sections << QString::fromLatin1(all[k]);
  EXPECT_TRUE(sections.contains(QStringLiteral("Demos")));
  EXPECT_EQ(shown.mid(0, sections.size()), sections);

  // The three adverts say which they are and where they lead.
  QStringList adverts;
  for (const QLabel* label : window->findChildren<QLabel*>())
    if (label->accessibleName().startsWith(QStringLiteral("Advert"))) adverts << label->accessibleName();
  EXPECT_EQ(adverts.size(), 3);
  for (const QString& advert : adverts)
    EXPECT_TRUE(advert.contains(QStringLiteral(": "))) << advert.toStdString();
}

QAccessibleActionInterface* actions(QAccessibleInterface* element) {
  return element ? element->actionInterface() : nullptr;
}

// Every kind of element says what it is (role), what it is called (a clean name), what it
// does (the press action, which does what a click does) and how it stands (expanded,
// focused), with a description where one helps.
TEST_F(SampleDisc, EveryKindOfElementHasItsRoleNameActionAndState) {
  QAccessibleInterface* stage = QAccessible::queryAccessibleInterface(window->stage());
  QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(window->sidePanel());
  ASSERT_TRUE(stage && panel);
  EXPECT_EQ(stage->role(), QAccessible::List);
  EXPECT_EQ(panel->role(), QAccessible::Tree);

  // A thumbnail: a button, its categories its description; pressing it opens its feature.
  QAccessibleInterface* thumb = stage->child(0);
  EXPECT_EQ(thumb->role(), QAccessible::Button);
  EXPECT_FALSE(thumb->text(QAccessible::Description).isEmpty());
  ASSERT_NE(actions(thumb), nullptr);
  EXPECT_EQ(actions(thumb)->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});

  // A header: a tree item that can open, closed at first; the press opens it.
  QAccessibleInterface* demos = panel->child(0);
  EXPECT_EQ(demos->role(), QAccessible::TreeItem);
  EXPECT_EQ(demos->text(QAccessible::Name), QStringLiteral("Demos"));
  EXPECT_TRUE(demos->state().expandable);
  EXPECT_FALSE(demos->state().expanded);
  ASSERT_NE(actions(demos), nullptr);
  actions(demos)->doAction(QAccessibleActionInterface::pressAction());
  demos = panel->child(0);
  EXPECT_TRUE(demos->state().expanded);
  ASSERT_GT(demos->childCount(), 0);

  // An entry: a tree item under its header; the press opens its feature's window.
  QAccessibleInterface* entry = demos->child(0);
  EXPECT_EQ(entry->role(), QAccessible::TreeItem);
  EXPECT_EQ(entry->text(QAccessible::Name), m().l[0].front().mid(3));
  ASSERT_NE(actions(entry), nullptr);
  actions(entry)->doAction(QAccessibleActionInterface::pressAction());
  scheduler.advanceMs(3000);
  ASSERT_TRUE(m().WindowIn);

  // A tab: a page tab with the press; a movie button: a button named for what it does.
  const int features = m().FeatureCount;
  QAccessibleInterface* tab = stage->child(features);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->role(), QAccessible::PageTab);
  ASSERT_NE(actions(tab), nullptr);
  EXPECT_EQ(actions(tab)->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
  QStringList movieButtons;
  for (int i = features; i < stage->childCount(); ++i)
    if (stage->child(i)->role() == QAccessible::Button)
      movieButtons << stage->child(i)->text(QAccessible::Name);
  if (m().HasAVMovie) {
    EXPECT_TRUE(movieButtons.contains(QStringLiteral("Stop"))) << movieButtons.join(u',').toStdString();
    EXPECT_FALSE(movieButtons.contains(QStringLiteral("Rewind")));
  }

  // CREDITS and CONFIG: buttons with clean names and the press; so are the adverts, named
  // by where they lead, never by a file's path.
  int credits = 0;
  int config = 0;
  window->onCreditsClick = [&] { ++credits; };
  window->onConfigClick = [&] { ++config; };
  const struct {
    QWidget* widget;
    const char* name;
    int* pressed;
  } captions[] = {{window->creditsLabel(), "Credits", &credits}, {window->configLabel(), "Config", &config}};
  for (const auto& caption : captions) {
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(caption.widget);
    ASSERT_NE(button, nullptr) << caption.name;
    EXPECT_EQ(button->role(), QAccessible::Button) << caption.name;
    EXPECT_EQ(button->text(QAccessible::Name), QString::fromLatin1(caption.name));
    ASSERT_NE(actions(button), nullptr) << caption.name;
    EXPECT_EQ(actions(button)->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    actions(button)->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(*caption.pressed, 1) << caption.name;
  }
  for (std::size_t i = 2; i < window->bottomBarParts().size(); ++i) {
    QAccessibleInterface* advert = QAccessible::queryAccessibleInterface(window->bottomBarParts()[i]);
    ASSERT_NE(advert, nullptr);
    EXPECT_EQ(advert->role(), QAccessible::Button);
    const QString name = advert->text(QAccessible::Name);
    EXPECT_TRUE(name.startsWith(QStringLiteral("Advert %1: ").arg(i - 1))) << name.toStdString();
    EXPECT_FALSE(name.contains(u'/') || name.contains(u'\\') || name.contains(QLatin1String(".txt")))
        << name.toStdString();
    ASSERT_NE(actions(advert), nullptr);
    // The press does what a click does: an address goes to the desktop's open action.
    const QString links[] = {m().BannerLink1, m().BannerLink2, m().BannerLink3};
    const QString& link = links[i - 2];
    const qsizetype before = ports.calls.size();
    actions(advert)->doAction(QAccessibleActionInterface::pressAction());
    if (link.startsWith(QLatin1String("http"))) {
      EXPECT_EQ(ports.calls.mid(before).filter(QStringLiteral("shellOpen")),
                QStringList{QStringLiteral("shellOpen ") + link})
          << name.toStdString();
      EXPECT_EQ(name, QStringLiteral("Advert %1: %2").arg(i - 1).arg(QUrl(link).host()));
    }
  }
}

// A screen reader follows the focused child: it moves with the keys, on the stage and on
// the side panel, and is always the one the keys are on.
TEST_F(SampleDisc, TheFocusedItemFollowsTheKeys) {
  auto key = [this](int k) {
    QKeyEvent event(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &event);
  };
  auto focused = [](QAccessibleInterface* area) {
    QStringList result;
    for (int i = 0; i < area->childCount(); ++i)
      if (area->child(i)->state().focused) result << area->child(i)->text(QAccessible::Name);
    return result;
  };
  QAccessibleInterface* stage = QAccessible::queryAccessibleInterface(window->stage());
  QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(window->sidePanel());
  const QStringList titles = featureTitles(m().FeatureCount);
  EXPECT_TRUE(focused(stage).isEmpty());
  EXPECT_TRUE(focused(panel).isEmpty());

  key(Qt::Key_Right);
  const int first = m().keys.thumbnail;
  EXPECT_EQ(focused(stage), QStringList{titles[first]});
  key(Qt::Key_Right);
  EXPECT_EQ(focused(stage), QStringList{titles[(first + 1) % m().FeatureCount]});

  key(Qt::Key_F6);
  EXPECT_EQ(focused(panel), QStringList{QStringLiteral("Demos")});
  key(Qt::Key_Down);
  EXPECT_EQ(focused(panel), QStringList{QStringLiteral("Utilities")});
  key(Qt::Key_Escape);
  EXPECT_TRUE(focused(panel).isEmpty());
}

QStringList selectedNames(QAccessibleInterface* area) {
  QStringList result;
  for (int i = 0; i < area->childCount(); ++i)
    if (area->child(i)->state().selected) result << area->child(i)->text(QAccessible::Name);
  return result;
}

// The window's feature and the section it shows are the selected thumbnail and tab, and only
// while the window is in: a thumbnail opens on the introduction, with no tab selected; an
// entry on the section of its category; a chosen tab takes the selection from the last; a web
// link opens outside and leaves it.
TEST_F(SampleDisc, TheOpenFeatureAndItsShownSectionAreSelected) {
  QAccessibleInterface* stage = QAccessible::queryAccessibleInterface(window->stage());
  ASSERT_NE(stage, nullptr);
  const int features = m().FeatureCount;
  const QStringList titles = featureTitles(features);
  for (int i = 0; i < features; ++i) EXPECT_TRUE(stage->child(i)->state().selectable) << i;
  EXPECT_TRUE(selectedNames(stage).isEmpty());

  // The first demo's entry, after another feature's thumbnail.
  ChoosePanelRow(m(), QStringLiteral("Demos"));
  const QString entry = m().l[0].front();
  const int feature = entry.mid(1, 2).toInt();
  const int thumb = (feature + 1) % features;
  actions(stage->child(thumb))->doAction(QAccessibleActionInterface::pressAction());
  scheduler.advanceMs(3000);
  ASSERT_TRUE(m().WindowIn);
  EXPECT_EQ(selectedNames(stage), QStringList{titles[thumb]});

  ChoosePanelRow(m(), entry);
  scheduler.advanceMs(6000);
  ASSERT_TRUE(m().WindowIn);
  EXPECT_EQ(selectedNames(stage), (QStringList{titles[feature], QStringLiteral("Demos")}));

  auto tabNamed = [&](const QString& name) -> QAccessibleInterface* {
    for (int i = features; i < stage->childCount(); ++i)
      if (stage->child(i)->role() == QAccessible::PageTab && stage->child(i)->text(QAccessible::Name) == name)
        return stage->child(i);
    return nullptr;
  };
  QString other;
  for (int i = features; i < stage->childCount(); ++i) {
    QAccessibleInterface* tab = stage->child(i);
    if (tab->role() != QAccessible::PageTab) continue;
    EXPECT_TRUE(tab->state().selectable) << tab->text(QAccessible::Name).toStdString();
    const QString name = tab->text(QAccessible::Name);
    if (other.isEmpty() && name != QStringLiteral("Demos") && name != QStringLiteral("Web link") &&
        name != QStringLiteral("AV movie"))
      other = name;
  }
  ASSERT_FALSE(other.isEmpty());
  actions(tabNamed(other))->doAction(QAccessibleActionInterface::pressAction());
  scheduler.advanceMs(500);
  EXPECT_EQ(selectedNames(stage), (QStringList{titles[feature], other}));

  if (QAccessibleInterface* web = tabNamed(QStringLiteral("Web link"))) {
    actions(web)->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(selectedNames(stage), (QStringList{titles[feature], other}));
  }

  // The window sent away selects nothing, also while it slides out.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &escape);
  EXPECT_FALSE(m().WindowIn);
  EXPECT_TRUE(selectedNames(stage).isEmpty());
}

// What a screen reader is told: each event's kind, and the name, role and place (its index
// among its parent's children) of the element it is about.
struct HeardEvent {
  QAccessible::Event type;
  QString name;
  QAccessible::Role role;
  int index;
};
std::vector<HeardEvent>& heard() {
  static std::vector<HeardEvent> events;
  return events;
}
void hear(QAccessibleEvent* event) {
  QAccessibleInterface* about = event->accessibleInterface();
  if (about && event->child() >= 0) about = about->child(event->child());
  if (!about) return;
  QAccessibleInterface* parent = about->parent();
  heard().push_back({event->type(), about->text(QAccessible::Name), about->role(),
                     parent ? parent->indexOfChild(about) : -1});
}

// The Tab key walks the window's tabs, and a screen reader is told of each one the focus
// lands on, which then says it is focused.
TEST_F(SampleDisc, FocusOnASectionTabIsAnnounced) {
  QAccessibleInterface* stage = QAccessible::queryAccessibleInterface(window->stage());
  ASSERT_NE(stage, nullptr);
  // Opened from its thumbnail, on its introduction: no launcher comes in front to take the keys.
  actions(stage->child(0))->doAction(QAccessibleActionInterface::pressAction());
  scheduler.advanceMs(3000);
  ASSERT_TRUE(m().WindowIn);
  const int features = m().FeatureCount;
  QStringList tabs;
  for (int i = features; i < stage->childCount(); ++i)
    if (stage->child(i)->role() == QAccessible::PageTab) tabs << stage->child(i)->text(QAccessible::Name);
  ASSERT_GE(tabs.size(), 2);

  // Qt tells screen readers nothing while none is listening: one starts listening here.
  QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
  ASSERT_NE(platform, nullptr);
  heard().clear();
  QAccessible::installUpdateHandler(hear);
  platform->setActive(true);
  struct Restore {
    QPlatformAccessibility* platform;
    ~Restore() {
      platform->setActive(false);
      QAccessible::installUpdateHandler(nullptr);
    }
  } restore{platform};
  auto key = [this](int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    heard().clear();
    QKeyEvent event(QEvent::KeyPress, k, modifiers);
    QApplication::sendEvent(window.get(), &event);
  };
  auto focusEvents = [] {
    std::vector<HeardEvent> found;
    for (const HeardEvent& event : heard())
      if (event.type == QAccessible::Focus) found.push_back(event);
    return found;
  };
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    int tab;  // among the shown tabs
  } steps[] = {{Qt::Key_Tab, Qt::NoModifier, 0},
               {Qt::Key_Tab, Qt::NoModifier, 1},
               {Qt::Key_Tab, Qt::ShiftModifier, 0},
               {Qt::Key_Tab, Qt::NoModifier, 1},
               {Qt::Key_Backtab, Qt::ShiftModifier, 0}};
  for (const auto& step : steps) {
    key(step.key, step.modifiers);
    const std::vector<HeardEvent> focus = focusEvents();
    ASSERT_EQ(focus.size(), 1u) << step.tab;
    const int child = features + step.tab;
    EXPECT_EQ(focus[0].index, child) << step.tab;
    EXPECT_EQ(focus[0].role, QAccessible::PageTab) << step.tab;
    EXPECT_EQ(focus[0].name, tabs[step.tab]) << step.tab;
    for (int i = 0; i < stage->childCount(); ++i) {
      EXPECT_EQ(stage->child(i)->state().focused, i == child) << i;
    }
  }
}

// What the game controller highlights is told as the keyboard's highlight is: the D-pad on
// the row, then on the open window's tabs.
TEST_F(SampleDisc, TheControllersHighlightIsAnnounced) {
  QAccessibleInterface* stage = QAccessible::queryAccessibleInterface(window->stage());
  ASSERT_NE(stage, nullptr);
  Gamepads pads(scheduler, [] { return false; });  // presses handed in below, as read
  LauncherWindow launcher(m(), window.get());
  ControllerInput input(program, pads, *window, launcher);
  window->activateWindow();
  QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
  ASSERT_NE(platform, nullptr);
  heard().clear();
  QAccessible::installUpdateHandler(hear);
  platform->setActive(true);
  struct Restore {
    QPlatformAccessibility* platform;
    ~Restore() {
      platform->setActive(false);
      QAccessible::installUpdateHandler(nullptr);
    }
  } restore{platform};
  const auto focusAfter = [&](Gamepads::Button button) {
    heard().clear();
    input.press(button);
    std::vector<HeardEvent> found;
    for (const HeardEvent& event : heard())
      if (event.type == QAccessible::Focus) found.push_back(event);
    return found;
  };
  const std::vector<HeardEvent> first = focusAfter(Gamepads::Button::DpadRight);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].index, m().keys.thumbnail);
  EXPECT_EQ(first[0].role, QAccessible::Button);
  const std::vector<HeardEvent> next = focusAfter(Gamepads::Button::DpadRight);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].index, m().keys.thumbnail);
  EXPECT_NE(next[0].index, first[0].index);

  input.press(Gamepads::Button::A);
  scheduler.advanceMs(3000);
  ASSERT_TRUE(m().WindowIn);
  const std::vector<HeardEvent> tab = focusAfter(Gamepads::Button::DpadDown);
  ASSERT_EQ(tab.size(), 1u);
  EXPECT_EQ(tab[0].role, QAccessible::PageTab);
  EXPECT_EQ(tab[0].index, m().FeatureCount);
}

}  // namespace
}  // namespace vokt
