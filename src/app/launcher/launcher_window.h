// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file launcher window: a borderless, always-on-top window laid exactly over the feature
// picture (under Wayland, where a client places no window, a part of the main window there). It cross-fades
// from the picture into its background, then shows a large button per entry, three at a time. While it is up
// the stage stands still. When the main window shows its scene larger, the launcher is as many times larger,
// its pictures enlarged pixel by pixel. The fade and the buttons' delay run on the menu's scheduler.

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

#include "base/scheduler.h"
#include "stage/menu_actions.h"

class QPushButton;

namespace vokt {

class Menu;

class LauncherWindow : public QWidget {
  Q_OBJECT
 public:
  // `mainWindow` is the window whose client point the launcher is placed from; it may be
  // null (the point is then taken as a screen point).
  LauncherWindow(Menu& m, QWidget* mainWindow);
  ~LauncherWindow() override;

  // What the menu asks of the window.
  bool showing() const { return isVisible(); }
  // Places the window over the feature picture, shows it and starts the fade.
  void openLauncher();
  // Hides the window, lets the stage move again and clears the button captions.
  void FormClose();

  // Carries out an action of the keys or a game controller (stage/menu_actions.h): Left, Up
  // and Right, Down choose an entry button, round from the last to the first; Open and Press
  // start it; PageDown and NextStop are MORE, PageUp and PreviousStop BACK; Back closes the
  // window. False for an action that means nothing here.
  bool act(MenuAction action);

  // Runs after each of the window's own events (the program pumps its clock there).
  std::function<void()> afterEvent;

  // The main window shows its scene `scale` times larger with the scene's top left corner at
  // `origin` of the window; the launcher, open or not, follows.
  void setScale(int scale, QPoint origin);
  int scale() const { return scale_; }

  // The fade lasts this long; 0 ends it as soon as it starts. It steps every kFadeStepMs, its
  // level the share of its time gone by, and ends at the first step at or past its time.
  static constexpr int kFadeStepMs = 16;
  void setFadeDurationMs(int ms) { fadeMs_ = ms; }
  bool fading() const { return fadeStep_.enabled(); }
  // How far the fade has come, 0 (the feature picture) to 1 (the launcher's background).
  double fadeLevel() const { return fadeLevel_; }
  // Ends a running fade at once, as if its time had run out.
  void finishFade();
  // Shows the buttons once the fade has ended (a 1 ms one-shot after it).
  void Timer1Timer();
  bool buttonsPending() const { return timer1_.enabled(); }

  QPushButton* launchButton(int k) const { return launch_.at(std::size_t(k - 1)); }
  QPushButton* moreButton() const { return more_; }
  QPushButton* backButton() const { return back_; }
  QPushButton* launchFirstButton() const { return speedButton2_; }
  int page() const { return page_; }
  // The entry button the keys have chosen, 1..3 (the first shown one when the buttons come
  // up); 0 while no entry button is shown.
  int keyButton() const { return keyButton_; }
  const QImage& background() const { return background_; }
  // The picture of the entry buttons, drawn once.
  static const QImage& buttonIcon();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // The launcher's keys reach it also when one of its buttons has the focus: a focused
  // QPushButton would take the arrows (moving the focus on its own) and Space itself.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fadeStepped();
  void fadeEnded();
  void ResetLauncherButtons();
  void ShowLauncherButtons();
  void launchClick(int k);
  void SpeedButton2Click();
  void moreClick();
  void backClick();
  void chooseByKey(int step);
  // Carries out a key of the launcher's own; false for any other key.
  bool launcherKey(QKeyEvent* event);
  void handle(const std::function<void()>& handler);
  // Places and letters the buttons at the factor.
  void layOut();
  // Over the feature picture as the main window shows it; empty without a picture.
  QRect placeOverPicture() const;

  Menu& m_;
  QPointer<QWidget> mainWindow_;
  std::array<QPushButton*, 3> launch_{};
  QPushButton* speedButton2_;
  QPushButton* more_;
  QPushButton* back_;
  QImage from_;
  QImage background_;
  bool backgroundReported_ = false;
  IntervalTimer fadeStep_;
  std::int64_t fadeStartUs_ = 0;
  double fadeLevel_ = 0.0;
  int fadeMs_ = 400;
  IntervalTimer timer1_;
  int page_ = 0;
  int keyButton_ = 0;
  int scale_ = 1;
  QPoint origin_;
};

}  // namespace vokt
