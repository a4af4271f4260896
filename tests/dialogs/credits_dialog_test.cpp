// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/credits_dialog.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>

#include "app/main_window.h"
#include "base/program_volume.h"
#include "dialogs/config_dialog.h"
#include "dialogs/dialog_widgets.h"
#include "support/test_program.h"

namespace vokt::test {
namespace {

// A key pressed on a widget, travelling up to its window when the widget leaves it alone.
void pressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent event(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(widget, &event);
}

const CreditsLinks kLinks{QStringLiteral("https://credits.example/"),
                          QStringLiteral("https://music.example/")};
const QString kOpenCredits = QStringLiteral("shellOpen https://credits.example/");
const QString kOpenMusic = QStringLiteral("shellOpen https://music.example/");

struct Fixture {
  Fixture() {
    disc.makeMinimal(1);
    t = std::make_unique<TestProgram>(disc.root());
    t->start();
    t->ports.calls.clear();
  }
  FixtureDisc disc;
  std::unique_ptr<TestProgram> t;
};

// Sends a press (and, for a click, the release) of a button to a widget at a point of it.
void press(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           QPoint at = {5, 5}) {
  QMouseEvent down(QEvent::MouseButtonPress, QPointF(at), widget->mapToGlobal(QPointF(at)), button, button,
                   modifiers);
  QApplication::sendEvent(widget, &down);
}
void click(QWidget* widget, QPoint at = {5, 5}, Qt::MouseButton button = Qt::LeftButton) {
  press(widget, button, Qt::NoModifier, at);
  QMouseEvent up(QEvent::MouseButtonRelease, QPointF(at), widget->mapToGlobal(QPointF(at)), button,
                 Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &up);
}

// Presses on the first hot area: the left button opens the credits address whatever keys
// are held; the right and middle buttons reveal the hidden credits, which stay until closed.
TEST(CreditsDialog, FirstHotAreaByButton) {
  const struct {
    const char* name;
    std::vector<std::pair<Qt::MouseButton, Qt::KeyboardModifiers>> presses;
    bool revealed;
    QStringList calls;
  } cases[] = {
      {"left", {{Qt::LeftButton, Qt::NoModifier}}, false, {kOpenCredits}},
      {"left with shift", {{Qt::LeftButton, Qt::ShiftModifier}}, false, {kOpenCredits}},
      {"left with control and alt",
       {{Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier}},
       false,
       {kOpenCredits}},
      {"right", {{Qt::RightButton, Qt::NoModifier}}, true, {}},
      {"middle", {{Qt::MiddleButton, Qt::NoModifier}}, true, {}},
      {"right twice", {{Qt::RightButton, Qt::NoModifier}, {Qt::RightButton, Qt::NoModifier}}, true, {}},
      {"right, then left",
       {{Qt::RightButton, Qt::NoModifier}, {Qt::LeftButton, Qt::NoModifier}},
       true,
       {kOpenCredits}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    CreditsDialog dialog(f.t->m, kLinks);
    dialog.Label2Click();
    for (const auto& [button, modifiers] : c.presses) press(dialog.image1(), button, modifiers);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.steps().revealed(), c.revealed);
    EXPECT_EQ(dialog.windowTitle(), c.revealed ? QStringLiteral("Secret easter egg credits")
                                               : QStringLiteral("Tessaly Disc Credits"));
    EXPECT_EQ(f.t->ports.calls, c.calls);
  }
}

// A screen reader hears the credits picture by name and its two hot areas as links named by
// where they lead; a link's press opens it, as a click does.
TEST(CreditsDialog, ThePictureAndItsLinksAreNamed) {
  Fixture f;
  CreditsDialog dialog(f.t->m, kLinks);
  dialog.Label2Click();
  QAccessibleInterface* whole = QAccessible::queryAccessibleInterface(&dialog);
  ASSERT_NE(whole, nullptr);
  QStringList named;
  for (int i = 0; i < whole->childCount(); ++i)
    if (whole->child(i)->role() == QAccessible::Graphic || whole->child(i)->role() == QAccessible::StaticText)
      named << whole->child(i)->text(QAccessible::Name);
  EXPECT_TRUE(named.contains(QStringLiteral("Credits of the disc"))) << named.join(u',').toStdString();

  const struct {
    QWidget* area;
    const char* name;
    QString opened;
  } links[] = {{dialog.image1(), "Web site: credits.example", kOpenCredits},
               {dialog.image2(), "Music: music.example", kOpenMusic}};
  for (const auto& link : links) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(link.area);
    ASSERT_NE(iface, nullptr) << link.name;
    EXPECT_EQ(iface->role(), QAccessible::Link) << link.name;
    EXPECT_EQ(iface->text(QAccessible::Name), QString::fromLatin1(link.name));
    ASSERT_NE(iface->actionInterface(), nullptr) << link.name;
    f.t->ports.calls.clear();
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(f.t->ports.calls, QStringList{link.opened}) << link.name;
  }
}

// The dialog goes back to its normal credits and hides on a press on the credits picture or
// through its close button; while the hidden credits show, presses on them do nothing and
// the hot areas keep working.
TEST(CreditsDialog, ResetAndHideFromEachPath) {
  enum class Path { PressLeft, PressRight, CloseButton, Escape };
  const struct {
    const char* name;
    bool revealFirst;
    Path path;
    bool hidden;
  } cases[] = {
      {"left press on the picture", false, Path::PressLeft, true},
      {"right press on the picture", false, Path::PressRight, true},
      {"close button", false, Path::CloseButton, true},
      {"close button, revealed", true, Path::CloseButton, true},
      {"Escape, revealed", true, Path::Escape, true},
      {"press on the hidden credits", true, Path::PressLeft, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    CreditsDialog dialog(f.t->m, kLinks);
    dialog.Label2Click();
    if (c.revealFirst) press(dialog.image1(), Qt::RightButton);
    switch (c.path) {
      case Path::PressLeft:
        press(&dialog, Qt::LeftButton, Qt::NoModifier, {20, 200});
        break;
      case Path::PressRight:
        press(&dialog, Qt::RightButton, Qt::NoModifier, {20, 200});
        break;
      case Path::CloseButton:
        dialog.close();
        break;
      case Path::Escape:
        pressKey(&dialog, Qt::Key_Escape);
        break;
    }
    EXPECT_EQ(dialog.isVisible(), !c.hidden);
    if (!c.hidden) {
      click(dialog.image2());
      EXPECT_EQ(f.t->ports.calls, QStringList{kOpenMusic});
      continue;
    }
    EXPECT_FALSE(dialog.steps().revealed());
    dialog.Label2Click();  // shown again: the normal credits
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tessaly Disc Credits"));
    EXPECT_FALSE(dialog.steps().revealed());
    EXPECT_TRUE(f.t->ports.calls.isEmpty());
  }
}

// The disc's credits picture replaces the stored one at start-up; when it cannot be read the
// file's error is reported once and the stored picture stays.
TEST(CreditsDialog, DiscPictureOrTheStoredOne) {
  const struct {
    const char* name;
    const char* file;  // "good", "missing", "broken"
    QString error;
  } cases[] = {
      {"good", "good", QString()},
      {"missing", "missing", QStringLiteral("Cannot open file Engine\\Images\\credits.bmp")},
      {"broken", "broken", QStringLiteral("Bitmap image is not valid")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    const QString path = QStringLiteral("Engine/Images/credits.bmp");
    if (QLatin1String(c.file) == QLatin1String("missing")) f.disc.remove(path);
    if (QLatin1String(c.file) == QLatin1String("broken"))
      f.disc.write(path, QStringLiteral("BM\x01\x02 nonsense"));
    CreditsDialog dialog(f.t->m, kLinks);
    const QImage stored = dialog.steps().picture();
    ASSERT_EQ(stored.size(), QSize(320, 240));  // compiled into the program
    dialog.FormCreate();
    const QImage& shown = dialog.steps().picture();
    if (c.error.isEmpty()) {
      EXPECT_TRUE(f.t->errors.reports.isEmpty());
      EXPECT_EQ(shown.pixel(100, 100) & 0xFFFFFFu, 0x101010u);
    } else {
      EXPECT_EQ(f.t->errors.reports, QStringList{c.error});
      EXPECT_EQ(shown, stored);
    }
    // Either way the dialog opens and works.
    dialog.Label2Click();
    EXPECT_TRUE(dialog.isVisible());
  }
}

// The dialogs on screen: sizes, places, and the music credits taking the settings dialog
// with them when closed.
TEST(CreditsDialog, WidgetsAtTheirPlaces) {
  Fixture f;
  CreditsDialog credits(f.t->m, kLinks);
  EXPECT_FALSE(credits.isVisible());
  credits.Label2Click();
  EXPECT_EQ(credits.size(), QSize(320, 240));
  EXPECT_TRUE(credits.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(credits.image1()->geometry(), QRect(192, 56, 121, 33));
  EXPECT_EQ(credits.image2()->geometry(), QRect(103, 168, 82, 41));
  EXPECT_EQ(credits.image1()->cursor().shape(), Qt::PointingHandCursor);
  click(credits.image2());
  EXPECT_EQ(f.t->ports.calls, QStringList{kOpenMusic});
  EXPECT_TRUE(credits.isVisible());
  // Whatever shows has its picture: the credits, then the hidden credits.
  auto picturesShown = [](QWidget& window) {
    for (const QLabel* label : window.findChildren<QLabel*>())
      if (label->isVisible() && label->pixmap().isNull()) return false;
    return true;
  };
  EXPECT_TRUE(picturesShown(credits));
  press(credits.image1(), Qt::RightButton);
  EXPECT_TRUE(picturesShown(credits));

  ProgramVolume volume;
  ConfigDialog config(f.t->m, volume);
  MusicCreditsWindow music(f.t->m, kLinks);
  music.settingsDialog = &config;
  config.onMusicCredits = [&music] { music.open(); };
  EXPECT_FALSE(music.isVisible());
  config.Label3Click();
  ASSERT_TRUE(config.isVisible());
  config.musicCreditsButton()->click();
  ASSERT_TRUE(music.isVisible());
  EXPECT_TRUE(picturesShown(config));
  EXPECT_TRUE(picturesShown(music));
  EXPECT_EQ(music.windowTitle(), QStringLiteral("Music by Orvandel."));
  EXPECT_EQ(music.size(), QSize(350, 425));
  EXPECT_TRUE(music.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(music.image2()->geometry(), QRect(48, 336, 273, 81));
  f.t->ports.calls.clear();
  click(music.image2());
  EXPECT_EQ(f.t->ports.calls, QStringList{kOpenMusic});
  music.close();
  EXPECT_FALSE(music.isVisible());
  EXPECT_FALSE(config.isVisible());

  // Escape closes each as its close box does, whichever control has the focus.
  config.Label3Click();
  config.musicCreditsButton()->click();
  pressKey(&music, Qt::Key_Escape);
  EXPECT_FALSE(music.isVisible());
  EXPECT_FALSE(config.isVisible());
  config.Label3Click();
  pressKey(config.slider(), Qt::Key_Escape, Qt::ShiftModifier);
  EXPECT_TRUE(config.isVisible());
  pressKey(config.slider(), Qt::Key_Escape);
  EXPECT_FALSE(config.isVisible());
}

// The dialogs shown twice their size: every part at twice its place, the lettering twice as
// large, every picture pixel a 2 x 2 square; and back at 1x as they were.
TEST(CreditsDialog, ShownLargerTheDialogsGrowPixelByPixel) {
  Fixture f;
  CreditsDialog credits(f.t->m, kLinks);
  credits.Label2Click();
  ProgramVolume volume;
  ConfigDialog config(f.t->m, volume);
  config.Label3Click();
  MusicCreditsWindow music(f.t->m, kLinks);
  music.open();
  for (QWidget* dialog : std::initializer_list<QWidget*>{&credits, &config, &music}) {
    SCOPED_TRACE(dialog->windowTitle().toStdString());
    QApplication::processEvents();
    const QImage at1x = dialog->grab().toImage();
    const QSize size1x = dialog->size();
    std::vector<std::pair<QWidget*, std::pair<QRect, int>>> parts;
    for (QWidget* part : dialog->findChildren<QWidget*>())
      parts.push_back({part, {part->geometry(), part->font().pixelSize()}});

    scaleWindow(*dialog, 2);
    QApplication::processEvents();
    EXPECT_EQ(dialog->size(), size1x * 2);
    for (const auto& [part, was] : parts) {
      EXPECT_EQ(part->geometry(), QRect(was.first.topLeft() * 2, was.first.size() * 2));
      if (was.second > 0) {
        EXPECT_EQ(part->font().pixelSize(), was.second * 2);
      }
    }
    const QImage at2x = dialog->grab().toImage();
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
      if (!label->isVisible() || label->pixmap().isNull()) continue;
      const QRect picture =
          QRect(label->mapTo(dialog, QPoint()) / 2, label->pixmap().size()) & QRect(QPoint(), size1x);
      int amiss = 0;
      for (int y = picture.top(); y <= picture.bottom(); ++y)
        for (int x = picture.left(); x <= picture.right(); ++x)
          for (const QPoint in : {QPoint(0, 0), QPoint(1, 1)})
            if (at2x.pixel(QPoint(x, y) * 2 + in) != at1x.pixel(x, y)) ++amiss;
      EXPECT_EQ(amiss, 0);
    }

    scaleWindow(*dialog, 1);
    QApplication::processEvents();
    EXPECT_EQ(dialog->size(), size1x);
    for (const auto& [part, was] : parts) EXPECT_EQ(part->geometry(), was.first);
    EXPECT_EQ(dialog->grab().toImage(), at1x);
  }
}

// "CREDITS     " and "CONFIG" show their whole words in their 13-pixel-high boxes, and a
// click on them opens their dialogs.
TEST(CreditsDialog, MainWindowLabelsShowTheirWordsAndOpenTheDialogs) {
  Fixture f;
  MainWindow window(*f.t->program);
  const struct {
    QLabel* label;
    QString word;
    QRect place;
  } labels[] = {
      {window.creditsLabel(), QStringLiteral("CREDITS"), {3, 463, 62, 13}},
      {window.configLabel(), QStringLiteral("CONFIG"), {70, 463, 40, 13}},
  };
  for (const auto& c : labels) {
    EXPECT_EQ(c.label->geometry(), c.place);
    EXPECT_TRUE(c.label->text().startsWith(c.word));
    const QFontMetrics metrics(c.label->font());
    EXPECT_LE(metrics.horizontalAdvance(c.word), c.place.width()) << c.word.toStdString();
    EXPECT_LE(metrics.height(), c.place.height()) << c.word.toStdString();
    EXPECT_GE(c.label->font().pixelSize(), 9) << c.word.toStdString();
  }
  EXPECT_EQ(window.creditsLabel()->text(), QStringLiteral("CREDITS     "));
  QStringList opened;
  window.onCreditsClick = [&] { opened << QStringLiteral("credits"); };
  window.onConfigClick = [&] { opened << QStringLiteral("config"); };
  click(window.creditsLabel(), {5, 5}, Qt::RightButton);  // only the left button clicks
  click(window.creditsLabel());
  click(window.configLabel());
  EXPECT_EQ(opened, (QStringList{QStringLiteral("credits"), QStringLiteral("config")}));
}

}  // namespace
}  // namespace vokt::test
