// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the settings and credits dialogs share: the small lettering they were laid out for, a
// place in the middle of the screen, and the transparent hot areas over their pictures.

#include <QFont>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QLabel;

namespace vokt {

// The dialogs' lettering: 12 pixels from the top of a capital to the foot of a descender, so
// the captions fit the controls' fixed sizes.
QFont dialogFont();

// The largest size of the dialogs' lettering, at most its own, in which the text, without
// its trailing blanks, fits the box whole.
QFont fittingFont(const QString& text, QSize box);

// Shrinks a button's lettering a pixel at a time until its caption fits its fixed width whole.
void fitCaption(QAbstractButton& button);

// A picture control at a place of a window; presses go through to the window beneath.
QLabel* passThroughPictureLabel(QWidget* parent, QRect place);

// Shows a window laid out for 1x `scale` times larger: every part's place and lettering, and
// the pictures of its picture controls pixel by pixel. The first call takes the window as it
// stands for its 1x layout. A hidden window is centred again.
void scaleWindow(QWidget& window, int scale);
// Puts a picture stored with the program into a picture control the first time it is shown,
// so that start-up does not pay for pictures nobody has opened yet.
void showStoredPicture(QLabel& label, const QString& resource);

// Moves a window so that it stands in the middle of the screen it is on.
void centreOnScreen(QWidget& window);

// A transparent area over a picture with the hand pointer. A press reports its button; a
// click is a left press and release both inside the area.
class HotArea : public QWidget {
  Q_OBJECT
 public:
  HotArea(QWidget* parent, QRect place);
  std::function<void(Qt::MouseButton)> onPress;
  std::function<void()> onClick;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool leftDown_ = false;
};

}  // namespace vokt
