// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the stage, the side panel, the bars, the banner slots, the movie panel and
// the text panel, laid out at their fixed places. It forwards the pointer to the menu and
// mirrors the menu's state after every event and every advance of the clock.
//
// The window may show its 639 x 482 scene a whole number of times larger: at the factor the
// reader chose, or full screen (F11) at the largest factor that fits, centred on black. The
// parts are placed and lettered at that factor and the pictures enlarged pixel by pixel; the
// menu itself knows nothing of it.

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "stage/menu_actions.h"

namespace vokt {

class Program;
class DrawAreaWidget;
class MoviePanel;
class AdvertSlot;
class WindowCover;

class MainWindow : public QWidget {
  Q_OBJECT
 public:
  explicit MainWindow(Program& program);

  // Mirrors the menu into the widgets (text panel, movie panel, window place).
  void sync();
  // Runs after every forwarded event (the program pumps its clock there).
  std::function<void()> afterEvent;
  // Clicks on "CREDITS     " and "CONFIG".
  std::function<void()> onCreditsClick;
  std::function<void()> onConfigClick;

  // The feature's text panel, made when it is first asked for: the menu comes up without
  // waiting for it.
  QPlainTextEdit* textPanel();
  QLabel* creditsLabel() const { return credits_; }
  // The bottom bar's parts the keys reach (F6 from the side panel): CREDITS, CONFIG and the
  // three adverts, left to right. Left and Right (or Tab) walk them, Return or Space presses
  // one, F6 or Escape goes back to the stage.
  const std::vector<QWidget*>& bottomBarParts() const { return bottomBar_; }
  QWidget* focusRing() const { return focusRing_; }
  QLabel* configLabel() const { return config_; }
  MoviePanel* videoPanel() const { return videopanel_; }
  DrawAreaWidget* stage() const { return stage_; }
  QWidget* sidePanel() const;
  // Keys that reach this window while the launcher is up go to the launcher.
  void setLauncher(QWidget* launcher) { launcher_ = launcher; }
  // Carries out an action of the keys or a game controller on the menu (stage/menu_actions.h)
  // and what lies beyond it in this window: the text panel's scrolling, the bottom bar, the
  // credits and the settings, full screen. The keyboard's highlight is announced to screen
  // readers as it moves. False when the action means nothing at this moment.
  bool act(MenuAction action);

  // The factor of the window when it is not full screen (1 or more).
  void setWindowScale(int scale);
  // Full screen, or back to the window.
  void setFullScreenView(bool on);
  // Full screen from the splash's hand-over on (at once when it has handed over already).
  // Until then the window stays where the menu keeps it, off the screen: a full-screen window
  // would stand over the splash and take the clicks meant for it.
  void setFullScreenAtHandOver();
  // The factor the scene is shown at now, and where its top left corner is in the window.
  int scale() const { return scale_; }
  QPoint sceneOrigin() const { return origin_; }
  // Where a box of the scene shows in the window.
  QRect shown(QRect scene) const;
  // Runs whenever the factor or the scene's place changes.
  std::function<void()> onScaleChanged;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void handle(const std::function<void()>& handler);
  void showBanners();
  // The adverts animate only while the window can be seen: minimised or covered, they wait
  // where they are and nothing of theirs wakes the program.
  void pauseAdvertsUnlessShown();
  bool keyPress(QKeyEvent* event);
  // An action on a part of the bottom bar that has the focus; false hands it on to the window.
  bool bottomBarAction(int part, MenuAction action);
  void focusBottomBar(int part);
  void pressBottomBar(int part);
  void placeFocusRing();
  bool scrollTextPanel(MenuAction action);
  // A pointer that really moved takes the stage back from the keyboard.
  void pointerMoved();
  void announceKeyFocus();
  // Places, letters and fills every part at the current factor.
  void layOut();
  // The text panel's share of that, done again when the panel is made.
  void layOutTextPanel();

  Program& program_;
  QLabel* leftbar_;
  QLabel* botbar_;
  DrawAreaWidget* stage_;
  DrawAreaWidget* panel_;
  QLabel* credits_;
  QLabel* config_;
  std::array<AdvertSlot*, 3> banners_{};
  WindowCover* cover_ = nullptr;
  std::vector<QWidget*> bottomBar_;
  QWidget* focusRing_ = nullptr;
  MoviePanel* videopanel_;
  QPlainTextEdit* textbox2_ = nullptr;
  bool placedOnce_ = false;
  bool fullScreenAtHandOver_ = false;
  QStringList shownLines_;
  QPointer<QWidget> launcher_;
  QPoint keyCursor_;
  int announcedStageItem_ = -1;
  int announcedPanelItem_ = -1;
  int windowScale_ = 1;
  int scale_ = 1;
  QPoint origin_;
  // The parts that stand still, at their places in the scene.
  std::vector<std::pair<QWidget*, QRect>> fixedParts_;
};

}  // namespace vokt
