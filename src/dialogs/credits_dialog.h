// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The credits dialog and the music-credits window: pictures with transparent hot areas that
// open our web addresses. The credits dialog hides a second picture, revealed by a right or
// middle press on its first hot area until the dialog is closed. CreditsSteps holds the
// dialog's state and runs its handlers, so tests drive it without widgets.

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;

namespace vokt {

class Menu;
class HotArea;

// The two web addresses of the credits.
struct CreditsLinks {
  // Opened by a left press on the credits dialog's first hot area.
  QString CreditsLinkAddress = QStringLiteral("https://www.tessaly.example/");
  // Opened by the credits dialog's second hot area and the music-credits window's hot area.
  QString MusicLinkAddress = QStringLiteral("https://www.tessaly.example/music/orvandel/");
};

class CreditsSteps {
 public:
  static const QString kCaption;        // "Tessaly Disc Credits"
  static const QString kSecretCaption;  // "Secret easter egg credits"
  static constexpr QRect kImage1{192, 56, 121, 33};
  static constexpr QRect kImage2{103, 168, 82, 41};

  CreditsSteps(Menu& m, CreditsLinks links);

  QString caption() const { return caption_; }
  // The hidden credits are shown in place of the credits picture.
  bool revealed() const { return revealed_; }
  bool visible() const { return visible_; }
  const CreditsLinks& links() const { return links_; }
  // The credits picture: the one stored with the program until the disc's own replaces it.
  const QImage& picture() const;

  // Once, at start-up: reads the disc's credits picture. When it cannot be read the file's
  // error is raised and the stored picture stays.
  void FormCreate();
  // The main window's "CREDITS     ".
  void Label2Click() { visible_ = true; }
  // A press of any button on the credits picture outside the hot areas; nothing while the
  // hidden credits show (they have no handler).
  void cimageMouseDown();
  void Image1MouseDown(Qt::MouseButton button);
  void Image2Click();
  // The close button.
  void FormClose() { resetAndHide(); }

 private:
  void resetAndHide();

  Menu& m_;
  CreditsLinks links_;
  QString caption_;
  bool revealed_ = false;
  bool visible_ = false;
  mutable QImage cimage_;  // the stored picture is decoded when first asked for
};

class CreditsDialog : public QWidget {
  Q_OBJECT
 public:
  CreditsDialog(Menu& m, CreditsLinks links, QWidget* parent = nullptr);

  CreditsSteps& steps() { return steps_; }
  // Reads the disc's picture (errors reported as every handler's) and mirrors it.
  void FormCreate();
  void Label2Click();

  HotArea* image1() const { return image1_; }
  HotArea* image2() const { return image2_; }
  // Runs after each of the dialog's own events (the program pumps its clock there).
  std::function<void()> afterEvent;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void handle(const std::function<void()>& handler);
  void sync();

  Menu& m_;
  CreditsSteps steps_;
  QLabel* image3_;
  QLabel* cimage_;
  HotArea* image1_;
  HotArea* image2_;
  qint64 shownPicture_ = 0;
};

// "Music by Orvandel.": the composer's picture and a hot area opening the music address.
// Closing it hides the settings dialog as well.
class MusicCreditsWindow : public QWidget {
  Q_OBJECT
 public:
  MusicCreditsWindow(Menu& m, CreditsLinks links, QWidget* parent = nullptr);

  // Shows the window (the settings dialog's "Music Credits .").
  void open();
  // The settings dialog, hidden together with this window.
  QWidget* settingsDialog = nullptr;
  HotArea* image2() const { return image2_; }
  std::function<void()> afterEvent;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* image1_;
  HotArea* image2_;
};

}  // namespace vokt
