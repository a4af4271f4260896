#pragma once
// The main window: the stage, the side panel, the bars, the banner slots, the movie panel and
// the text panel, laid out at their fixed places. It forwards the pointer to the menu and
// mirrors the menu's state after every event and every advance of the clock.

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

namespace vokt {

class Program;
class DrawAreaWidget;
class MoviePanel;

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

  QPlainTextEdit* textPanel() const { return textbox2_; }
  QLabel* creditsLabel() const { return credits_; }
  QLabel* configLabel() const { return config_; }
  MoviePanel* videoPanel() const { return videopanel_; }
  DrawAreaWidget* stage() const { return stage_; }
  QWidget* sidePanel() const;
  // Keys that reach this window while the launcher is up go to the launcher.
  void setLauncher(QWidget* launcher) { launcher_ = launcher; }

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void handle(const std::function<void()>& handler);
  void showBanners();
  // The adverts animate only while the window can be seen: minimised or covered, they wait
  // where they are and nothing of theirs wakes the program.
  void pauseAdvertsUnlessShown();
  bool keyPress(QKeyEvent* event);
  bool scrollTextPanel(int key);
  // A pointer that really moved takes the stage back from the keyboard.
  void pointerMoved();
  void announceKeyFocus();

  Program& program_;
  QLabel* leftbar_;
  QLabel* botbar_;
  DrawAreaWidget* stage_;
  DrawAreaWidget* panel_;
  QLabel* credits_;
  QLabel* config_;
  std::array<QLabel*, 3> banners_{};
  MoviePanel* videopanel_;
  QPlainTextEdit* textbox2_;
  bool placedOnce_ = false;
  QStringList shownLines_;
  QPointer<QWidget> launcher_;
  QPoint keyCursor_;
  int announcedStageItem_ = -1;
  int announcedPanelItem_ = -1;
};

}  // namespace vokt
