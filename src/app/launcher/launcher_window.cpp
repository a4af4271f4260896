// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/launcher/launcher_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <algorithm>
#include <utility>

#include "base/error_report.h"
#include "base/picture/bitmap.h"
#include "base/picture/pixel_scale.h"
#include "launch/launcher.h"
#include "platform/screen/click_filter.h"
#include "platform/screen/wayland_display.h"
#include "stage/stage_state.h"

namespace vokt {

namespace {

const QColor kWindowColour(90, 90, 90);
const QColor kOrange(255, 128, 0);

QFont pixelFont(int px, bool bold) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(px);
  font.setBold(bold);
  return font;
}

QImage drawButtonIcon() {
  QImage image(51, 51, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);

  // The orange ring around a dark disc.
  p.setPen(QPen(kOrange, 3));
  p.setBrush(QColor(44, 44, 44));
  p.drawEllipse(QRectF(2.5, 2.5, 46, 46));

  // A program window rising out of the box: frame, title bar, two lines of content.
  p.setPen(QPen(QColor(20, 20, 20), 1));
  p.setBrush(QColor(236, 236, 236));
  p.drawRect(QRectF(15.5, 9.5, 20, 16));
  p.fillRect(QRectF(16, 10, 19, 4), QColor(0, 0, 150));
  p.fillRect(QRectF(18, 17, 12, 1.5), QColor(120, 120, 120));
  p.fillRect(QRectF(18, 20, 9, 1.5), QColor(120, 120, 120));
  // Its way up, in orange.
  p.setPen(QPen(kOrange, 1.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(20, 30), QPointF(20, 27));
  p.drawLine(QPointF(25.5, 30), QPointF(25.5, 27));
  p.drawLine(QPointF(31, 30), QPointF(31, 27));

  // The open box: two flaps folded out, then the front.
  p.setPen(QPen(QColor(70, 45, 20), 1));
  p.setBrush(QColor(150, 100, 50));
  p.drawPolygon(QPolygonF({QPointF(14, 31), QPointF(8, 26), QPointF(13, 26), QPointF(19, 31)}));
  p.drawPolygon(QPolygonF({QPointF(37, 31), QPointF(43, 26), QPointF(38, 26), QPointF(32, 31)}));
  p.setBrush(QColor(190, 135, 70));
  p.drawRect(QRectF(14, 31, 23, 11));
  return image;
}

// MORE and BACK stand between the last entry button (its foot at Y 201) and the hint line the
// background carries along its foot (Y 226 down), so both show.
const QRect kMorePlace(224, 203, 75, 17);
const QRect kBackPlace(8, 203, 75, 17);
// Just past X 320, so it is seen only on a feature picture wider than that.
const QRect kLaunchFirstPlace(320, 6, 17, 19);
const QSize kIconSize(51, 51);

QRect entryButtonPlace(int k) {
  return QRect(launcherButtonPos(k), QSize(kLauncherButtonWidth, kLauncherButtonHeight));
}

// The entry buttons at a factor: lettering, icon and margin grow with it.
void letterEntryButton(QPushButton* button, int scale) {
  button->setFont(pixelFont(16 * scale, true));
  button->setIcon(QIcon(QPixmap::fromImage(enlarged(LauncherWindow::buttonIcon(), scale))));
  button->setIconSize(kIconSize * scale);
  button->setStyleSheet(
      QStringLiteral(
          "QPushButton { color: rgb(255,128,0); background: transparent; border: none; text-align: left;"
          " padding-left: %1px; }"
          "QPushButton:hover, QPushButton:focus { background: rgba(255,255,255,28); }"
          "QPushButton:pressed { background: rgba(0,0,0,40); }"
          "QPushButton:disabled { color: rgb(140,110,80); }")
          .arg(3 * scale));
}

QPushButton* entryButton(QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setFlat(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setCursor(Qt::PointingHandCursor);
  button->hide();
  ClickFilter::singlePresses(button);
  return button;
}

QPushButton* pageButton(QWidget* parent, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setFocusPolicy(Qt::NoFocus);
  button->hide();
  ClickFilter::singlePresses(button);
  return button;
}

}  // namespace

const QImage& LauncherWindow::buttonIcon() {
  static const QImage icon = drawButtonIcon();
  return icon;
}

LauncherWindow::LauncherWindow(Menu& m, QWidget* mainWindow)
    // Under a Wayland compositor no window can be placed over another's picture: there it is a
    // part of the main window, above the stage, instead of a window of its own.
    : QWidget(mainWindow && onWayland() ? mainWindow : nullptr,
              mainWindow && onWayland() ? Qt::Widget
                                        : Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_(m),
      mainWindow_(mainWindow),
      fadeStep_(m.scheduler, kFadeStepMs, [this] { fadeStepped(); }),
      timer1_(m.scheduler, 1, [this] { Timer1Timer(); }) {
  setAutoFillBackground(false);
  resize(320, 240);
  // A part of the main window waits hidden too, as a window of its own does.
  if (parentWidget()) hide();

  for (int k = 1; k <= kLauncherButtons; ++k) {
    QPushButton* button = entryButton(this);
    connect(button, &QPushButton::clicked, this, [this, k] { launchClick(k); });
    button->installEventFilter(this);
    launch_[std::size_t(k - 1)] = button;
  }

  speedButton2_ = new QPushButton(QStringLiteral("Launch"), this);
  speedButton2_->setFlat(true);
  speedButton2_->setFocusPolicy(Qt::NoFocus);
  speedButton2_->setStyleSheet(QStringLiteral("QPushButton { color: black; border: none; padding: 0; }"));
  ClickFilter::singlePresses(speedButton2_);
  connect(speedButton2_, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });

  more_ = pageButton(this, QStringLiteral("MORE"));
  back_ = pageButton(this, QStringLiteral("BACK"));
  layOut();
  connect(more_, &QPushButton::clicked, this, [this] { moreClick(); });
  connect(back_, &QPushButton::clicked, this, [this] { backClick(); });

  // While the launcher is up the stage stands still: its steps give the frames nothing to draw.
  fadeStep_.setWakesFrames(false);
  timer1_.setWakesFrames(false);
}

LauncherWindow::~LauncherWindow() = default;

void LauncherWindow::setScale(int scale, QPoint origin) {
  origin_ = origin;
  if (std::max(1, scale) != scale_) {
    scale_ = std::max(1, scale);
    layOut();
  }
  const QRect place = placeOverPicture();
  if (isVisible() && !place.isEmpty()) setGeometry(place);
}

QRect LauncherWindow::placeOverPicture() const {
  const QSize size = launcherSize(m_) * scale_;
  const QPoint client = origin_ + launcherClientPoint(m_) * scale_;
  if (parentWidget()) return QRect(client, size);
  return QRect(mainWindow_ ? mainWindow_->mapToGlobal(client) : client, size);
}

void LauncherWindow::layOut() {
  const QFont small = pixelFont(11 * scale_, false);
  setFont(small);
  for (int k = 1; k <= kLauncherButtons; ++k) {
    QPushButton* button = launchButton(k);
    letterEntryButton(button, scale_);
    button->setGeometry(shownRect(entryButtonPlace(k), scale_));
  }
  const std::pair<QPushButton*, QRect> smallButtons[] = {
      {speedButton2_, kLaunchFirstPlace}, {more_, kMorePlace}, {back_, kBackPlace}};
  for (const auto& [button, place] : smallButtons) {
    button->setGeometry(shownRect(place, scale_));
    button->setFont(small);
  }
  update();
}

void LauncherWindow::openLauncher() {
  const QRect place = placeOverPicture();
  // Without a feature picture there is nothing to lay the window over; it stays hidden and
  // the caller lets the stage run on.
  if (place.isEmpty()) return;

  setWindowTitle(m_.maps.caption);
  setGeometry(place);

  // Without its background the launcher still works, over its plain colour. The reader is
  // told once, not at every opening.
  try {
    background_ = loadBitmap(m_.disc, kLauncherBackground);
  } catch (const DiscError& error) {
    background_ = QImage();
    if (!backgroundReported_) {
      backgroundReported_ = true;
      m_.errors.report(error.text());
    }
  }
  from_ = m_.FeatureImageSprite.Image ? m_.FeatureImageSprite.Image->picture() : QImage();

  fadeStep_.disable();
  timer1_.disable();
  fadeLevel_ = 0.0;
  show();
  raise();
  activateWindow();
  if (!isVisible()) return;

  if (fadeMs_ <= 0) {
    fadeLevel_ = 1.0;
    update();
    fadeEnded();
    return;
  }
  fadeStartUs_ = m_.scheduler.presentUs();
  fadeStep_.enable();
}

void LauncherWindow::fadeStepped() {
  const std::int64_t goneUs = m_.scheduler.nowUs() - fadeStartUs_;
  const std::int64_t fadeUs = std::int64_t(fadeMs_) * 1000;
  if (goneUs < fadeUs) {
    fadeLevel_ = double(goneUs) / double(fadeUs);
    update();
    return;
  }
  finishFade();
}

void LauncherWindow::finishFade() {
  if (!fading()) return;
  fadeStep_.disable();
  fadeLevel_ = 1.0;
  update();
  fadeEnded();
}

void LauncherWindow::fadeEnded() {
  ResetLauncherButtons();
  timer1_.enable();
}

void LauncherWindow::ResetLauncherButtons() {
  page_ = 0;
  keyButton_ = 0;
  for (int k = 1; k <= kLauncherButtons; ++k) {
    QPushButton* button = launchButton(k);
    button->move(launcherButtonPos(k) * scale_);
    button->hide();
  }
}

void LauncherWindow::Timer1Timer() {
  timer1_.disable();
  ShowLauncherButtons();
}

void LauncherWindow::ShowLauncherButtons() {
  const LauncherPage shown = launcherPage(m_.maps, page_);
  for (int k = 1; k <= kLauncherButtons; ++k) {
    const LauncherSlot& slot = shown.buttons[std::size_t(k - 1)];
    QPushButton* button = launchButton(k);
    if (!slot.visible) {
      button->hide();
      continue;
    }
    button->setText(slot.caption);
    button->setEnabled(slot.enabled);
    button->show();
  }
  more_->setVisible(shown.more);
  back_->setVisible(shown.back);
  // The first button stands highlighted as the buttons come up, so Return starts it at once;
  // a page with fewer entries keeps the key's choice on its last one.
  if (keyButton_ == 0) keyButton_ = 1;
  while (keyButton_ > 1 && !shown.buttons[std::size_t(keyButton_ - 1)].visible) --keyButton_;
  if (!shown.buttons[std::size_t(keyButton_ - 1)].visible) keyButton_ = 0;
  if (keyButton_ > 0) launchButton(keyButton_)->setFocus(Qt::TabFocusReason);
}

// The arrow keys walk the shown entry buttons, round from the last to the first.
void LauncherWindow::chooseByKey(int step) {
  const LauncherPage shown = launcherPage(m_.maps, page_);
  int visible = 0;
  for (const LauncherSlot& slot : shown.buttons) visible += slot.visible ? 1 : 0;
  if (visible == 0 || launchButton(1)->isHidden()) return;
  if (keyButton_ == 0)
    keyButton_ = step > 0 ? 1 : visible;
  else
    keyButton_ = (keyButton_ - 1 + step + visible) % visible + 1;
  launchButton(keyButton_)->setFocus(Qt::TabFocusReason);
}

void LauncherWindow::keyPressEvent(QKeyEvent* event) {
  if (launcherKey(event))
    event->accept();
  else
    QWidget::keyPressEvent(event);
}

bool LauncherWindow::eventFilter(QObject* watched, QEvent* event) {
  const bool ownButton = std::find(launch_.begin(), launch_.end(), watched) != launch_.end();
  if (ownButton && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyPress) return launcherKey(key);
    // The release of a key the launcher carried out is its own too (a button would click on
    // the release of a Space it never saw pressed).
    switch (key->key()) {
      case Qt::Key_Space:
      case Qt::Key_Return:
      case Qt::Key_Enter:
        return true;
      default:
        return false;
    }
  }
  return QWidget::eventFilter(watched, event);
}

bool LauncherWindow::launcherKey(QKeyEvent* event) {
  const MenuAction action = ActionOfKey(event->key(), event->modifiers());
  if (action == MenuAction::FullScreen) {
    // Full screen belongs to the main window, whichever of the two has the keys.
    if (mainWindow_) QCoreApplication::sendEvent(mainWindow_, event);
    return true;
  }
  return act(action);
}

bool LauncherWindow::act(MenuAction action) {
  switch (action) {
    case MenuAction::Up:
    case MenuAction::Left:
      chooseByKey(-1);
      break;
    case MenuAction::Down:
    case MenuAction::Right:
      chooseByKey(1);
      break;
    case MenuAction::Open:
    case MenuAction::Press:
      if (keyButton_ > 0) launchClick(keyButton_);
      break;
    case MenuAction::PageDown:
    case MenuAction::NextStop:
      moreClick();
      break;
    case MenuAction::PageUp:
    case MenuAction::PreviousStop:
      backClick();
      break;
    case MenuAction::Back:
      handle([this] { FormClose(); });
      break;
    default:
      return false;
  }
  return true;
}

void LauncherWindow::launchClick(int k) {
  const LauncherPage shown = launcherPage(m_.maps, page_);
  const LauncherSlot& slot = shown.buttons[std::size_t(k - 1)];
  if (!slot.visible) return;
  const int entry = slot.entry;
  handle([this, entry] { launchEntry(m_, entry); });
}

void LauncherWindow::SpeedButton2Click() {
  handle([this] {
    launchEntry(m_, 0);
    FormClose();
  });
}

void LauncherWindow::moreClick() {
  if (page_ + 1 >= launcherPageCount(m_.maps)) return;
  ++page_;
  ShowLauncherButtons();
}

void LauncherWindow::backClick() {
  if (page_ == 0) return;
  --page_;
  ShowLauncherButtons();
}

void LauncherWindow::FormClose() {
  fadeStep_.disable();
  timer1_.disable();
  // The keys go back to the main window, also where no window manager hands them on.
  const bool hadKeys = isActiveWindow();
  hide();
  if (hadKeys && mainWindow_) mainWindow_->activateWindow();
  launcherClosed(m_);
  // The buttons keep their places and visibility; the next opening's fade hides them.
  for (QPushButton* button : launch_) button->setText(QString());
}

void LauncherWindow::handle(const std::function<void()>& handler) {
  m_.guarded(handler);
  if (afterEvent) afterEvent();
}

void LauncherWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), kWindowColour);
  p.scale(scale_, scale_);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (fadeLevel_ < 1.0) {
    p.setOpacity(1.0 - fadeLevel_);
    p.drawImage(0, 0, from_);
    p.setOpacity(fadeLevel_);
  }
  if (!background_.isNull()) p.drawImage(0, 0, background_);
}

void LauncherWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  launcherShown(m_);
}

void LauncherWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) launcherActivated(m_);
}

void LauncherWindow::closeEvent(QCloseEvent* event) {
  // Closed by the window system (a key or the task list): the same as any other close.
  event->accept();
  handle([this] { FormClose(); });
}

}  // namespace vokt
