// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window.h"

#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>
#include <QWindow>
#include <algorithm>

#include "app/access/accessible_areas.h"
#include "app/movie_panel.h"
#include "base/picture/pixel_scale.h"
#include "dialogs/dialog_widgets.h"
#include "media/banners.h"
#include "platform/screen/click_filter.h"
#include "platform/screen/draw_area_widget.h"
#include "platform/screen/gif_animation.h"
#include "platform/screen/screen_presenter.h"
#include "platform/screen/window_cover.h"
#include "program/program.h"
#include "stage/frame_loop.h"
#include "stage/item_names.h"
#include "stage/keyboard.h"
#include "stage/side_panel.h"
#include "window/feature_selection.h"
#include "window/movie_playback.h"
#include "window/text_layout.h"

namespace vokt {

namespace {

const QSize kScene(Program::kClientWidth, Program::kClientHeight);
const QColor kSceneColour(0x5A, 0x5A, 0x5A);

QRect moviePanelPlace(const VideoPanel& panel) { return QRect(panel.left, panel.top, 320, 240); }
QRect textPanelPlace(const TextPanel& panel) { return QRect(121, panel.top, 519, kTextPanelHeight); }

// A label that shows a bar's picture and follows the pointer over it (the side panel, the
// bottom bar), so the window sees every move.
QLabel* pointerTrackingLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setMouseTracking(true);
  return label;
}

void showPicture(QLabel* label, const QImage& image, int scale) {
  if (image.isNull()) return;
  label->setPixmap(QPixmap::fromImage(enlarged(image, scale)));
}

QLabel* captionLabel(QWidget* parent, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

}  // namespace

// An advert's slot: the animation's picture stretched over the slot pixel by pixel, sharp at
// any factor.
class AdvertSlot : public QLabel {
 public:
  explicit AdvertSlot(QWidget* parent) : QLabel(parent), screen_(new ScreenPresenter(*this)) {}

  GifAnimation* animation() const { return animation_; }
  void setAnimation(GifAnimation* animation) {
    animation_ = animation;
    connect(animation, &GifAnimation::frameChanged, this, [this] { showFrame(); });
    update();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (!animation_) {
      QLabel::paintEvent(event);
      return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(rect(), animation_->currentImage());
  }

 private:
  // An opaque frame goes straight onto the screen, each pixel a square of the slot's factor;
  // one with see-through pixels is painted over what lies behind it.
  void showFrame() {
    const QImage frame = animation_->currentImage();
    const int factor = frame.isNull() ? 0 : width() / frame.width();
    if (frame.format() != QImage::Format_RGB32 || factor < 1 || size() != frame.size() * factor) {
      screen_->withdraw();
      update();
      return;
    }
    // By value: the presenter may draw the frame again later, when a widget over it moves.
    const QRegion rest = screen_->put(rect(), [frame, factor](QImage& picture, const QRect& box) {
      copyEnlarged(frame, pictureRect(box, factor), picture, QPoint(0, 0), factor, box);
    });
    if (!rest.isEmpty()) update(rest);
  }

  GifAnimation* animation_ = nullptr;
  ScreenPresenter* screen_;
};

MainWindow::MainWindow(Program& program) : program_(program) {
  Menu& m = program.menu;
  setWindowTitle(QStringLiteral("Vokt: The Disc 2.99 - Disc 1"));
  setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                 Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(kScene);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  // The keys go to this window; none of its parts takes the focus away from it.
  setFocusPolicy(Qt::StrongFocus);

  cover_ = new WindowCover(*this, [this] { pauseAdvertsUnlessShown(); });
  leftbar_ = pointerTrackingLabel(this);
  botbar_ = pointerTrackingLabel(this);
  stage_ = new DrawAreaWidget(m.DXDraw, this);
  panel_ = new DrawAreaWidget(m.DXDraw1, this);
  credits_ = captionLabel(this, QStringLiteral("CREDITS     "));
  config_ = captionLabel(this, QStringLiteral("CONFIG"));
  fixedParts_ = {{leftbar_, QRect(0, 0, 137, 497)},
                 {botbar_, QRect(121, 440, 518, 40)},
                 {stage_, QRect(QPoint(kStageLeft, kStageTop), stage_->size())},
                 {panel_, QRect(QPoint(kPanelLeft, kPanelTop), panel_->size())},
                 {credits_, QRect(3, 463, 62, 13)},
                 {config_, QRect(70, 463, 40, 13)}};
  const int bannerLeft[3] = {177, 314, 451};
  for (int i = 0; i < 3; ++i) {
    banners_[std::size_t(i)] = new AdvertSlot(this);
    banners_[std::size_t(i)]->setCursor(Qt::PointingHandCursor);
    ClickFilter::onClick(banners_[std::size_t(i)],
                         [this, i] { handle([this, i] { gbanClick(program_.menu, i + 1); }); });
    fixedParts_.emplace_back(banners_[std::size_t(i)], QRect(bannerLeft[i], 445, 130, 30));
  }
  leftbar_->installEventFilter(this);
  botbar_->installEventFilter(this);
  bottomBar_ = {credits_, config_, banners_[0], banners_[1], banners_[2]};
  for (QWidget* part : bottomBar_) part->installEventFilter(this);
  // The keys' highlight on the bottom bar: an orange frame around the part, drawn outside it
  // (an advert's frames go straight onto the screen over its own box).
  focusRing_ = new QWidget(this);
  focusRing_->setObjectName(QStringLiteral("focusRing"));
  focusRing_->setAttribute(Qt::WA_TransparentForMouseEvents);
  focusRing_->setAttribute(Qt::WA_StyledBackground);
  focusRing_->hide();
  ClickFilter::onClick(credits_, [this] {
    if (onCreditsClick) onCreditsClick();
  });
  ClickFilter::onClick(config_, [this] {
    if (onConfigClick) onConfigClick();
  });

  videopanel_ = new MoviePanel(this);
  videopanel_->hide();
  videopanel_->onClick = [this, &m] { handle([&m] { videopanelClick(m); }); };

  stage_->setAccessibleName(QStringLiteral("Features"));
  panel_->setAccessibleName(QStringLiteral("Categories"));
  exposeAreaItems(
      stage_, [&m] { return StageItems(m); }, [&m] { return StageKeyItem(m); },
      [this, &m](int item) { handle([&m, item] { PressStageItem(m, item); }); });
  exposeAreaItems(
      panel_, [&m] { return PanelNamedItems(m); }, [&m] { return m.keys.panel ? m.keys.panelItem : -1; },
      [this, &m](int item) { handle([&m, item] { PressPanelItem(m, item); }); });
  exposeAsButton(credits_, QStringLiteral("Credits"), [this] { pressBottomBar(0); });
  exposeAsButton(config_, QStringLiteral("Config"), [this] { pressBottomBar(1); });

  stage_->onMouseMove = [this, &m](int x, int y) {
    pointerMoved();
    handle([&m, x, y] { DXDrawMouseMove(m, x, y); });
  };
  stage_->onMouseDown = [this, &m](Qt::MouseButton, int x, int y) {
    // A press acts on what lies under the pointer, also right after keys moved the highlight.
    handle([&m, x, y] {
      PointerPressTakesStageBack(m, x, y);
      DXDrawMouseDown(m);
    });
  };
  stage_->onClick = [this, &m] {
    handle([&m] { DXDrawClick(m); });
    setFocus();
  };
  panel_->onMouseMove = [this, &m](int, int) {
    pointerMoved();
    handle([&m] { PointerLeftStage(m); });
  };
  panel_->onMouseDown = [this, &m](Qt::MouseButton, int, int y) {
    handle([&m, y] { DXDraw1MouseDown(m, y); });
  };
  panel_->onClick = [this, &m] { handle([&m] { DXDraw1Click(m); }); };

  showBanners();
  layOut();
}

QRect MainWindow::shown(QRect scene) const { return shownRect(scene, scale_).translated(origin_); }

void MainWindow::setWindowScale(int scale) {
  windowScale_ = std::max(1, scale);
  layOut();
}

void MainWindow::setFullScreenView(bool on) {
  if (on == isFullScreen()) return;
  // The change of state lays the window out again.
  if (on)
    showFullScreen();
  else
    showNormal();
}

void MainWindow::setFullScreenAtHandOver() {
  fullScreenAtHandOver_ = true;
  sync();
}

void MainWindow::layOut() {
  const Menu& m = program_.menu;
  const int scale = isFullScreen() ? fittingScale(kScene, size()) : windowScale_;
  if (isFullScreen()) {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    origin_ = QPoint((width() - kScene.width() * scale) / 2, (height() - kScene.height() * scale) / 2);
  } else {
    origin_ = QPoint();
    setFixedSize(kScene * scale);
  }
  scale_ = scale;
  // The parts end at the scene's edge, also where black lies beyond it.
  for (const auto& [part, place] : fixedParts_) part->setGeometry(shown(place & QRect(QPoint(), kScene)));
  showPicture(leftbar_, m.leftbar, scale);
  showPicture(botbar_, m.botbar, scale);
  stage_->setScale(scale);
  panel_->setScale(scale);
  // The captions are fitted at 1x and their lettering grows with the factor (fitting at the
  // factor would stop at the dialogs' own size).
  for (QLabel* caption : {credits_, config_}) {
    QFont font = fittingFont(caption->text(), caption->size() / scale);
    font.setPixelSize(font.pixelSize() * scale);
    caption->setFont(font);
  }
  videopanel_->setScale(scale);
  videopanel_->setGeometry(shown(moviePanelPlace(m.videopanel)));
  if (textbox2_) layOutTextPanel();
  placeFocusRing();
  update();
  if (onScaleChanged) onScaleChanged();
}

void MainWindow::layOutTextPanel() {
  QFont lettering = textPanelFont();
  lettering.setPixelSize(lettering.pixelSize() * scale_);
  textbox2_->setFont(lettering);
  const QRect text = shown(textPanelPlace(program_.menu.textbox2));
  textbox2_->setGeometry(text);
  // The panel reaches a column past the scene; full screen, that column would lie on the black.
  const int inside = shown(QRect(QPoint(), kScene)).right() + 1 - text.left();
  if (inside < text.width())
    textbox2_->setMask(QRect(0, 0, inside, text.height()));
  else
    textbox2_->clearMask();
}

QPlainTextEdit* MainWindow::textPanel() {
  if (textbox2_) return textbox2_;
  // Made last of the window's parts, it lies over the stage and the movie panel.
  textbox2_ = new QPlainTextEdit(this);
  textbox2_->setReadOnly(true);
  textbox2_->setFrameShape(QFrame::NoFrame);
  textbox2_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  textbox2_->setWordWrapMode(kTextPanelWrap);
  textbox2_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  textbox2_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: rgb(74,74,74); color: white; }"));
  textbox2_->setFocusPolicy(Qt::NoFocus);
  textbox2_->setAccessibleName(QStringLiteral("Feature text"));
  textbox2_->hide();
  layOutTextPanel();
  return textbox2_;
}

void MainWindow::paintEvent(QPaintEvent*) {
  // The scene on its grey, and black around it when full screen.
  QPainter p(this);
  const QRect scene = shown(QRect(QPoint(), kScene));
  p.fillRect(scene, kSceneColour);
  for (const QRect& around : QRegion(rect()).subtracted(scene)) p.fillRect(around, Qt::black);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Full screen, the window takes the screen's size once the window system has made it so.
  if (isFullScreen()) layOut();
}

QWidget* MainWindow::sidePanel() const { return panel_; }

void MainWindow::showBanners() {
  Menu& m = program_.menu;
  const QString gifs[3] = {m.BannerGif1, m.BannerGif2, m.BannerGif3};
  const QString links[3] = {m.BannerLink1, m.BannerLink2, m.BannerLink3};
  for (int i = 0; i < 3; ++i) {
    AdvertSlot* slot = banners_[std::size_t(i)];
    // Named by where it leads (an address's site, a file's name without its folder and
    // ending), or by its picture's name when it leads nowhere.
    const auto plainName = [](const QString& path) {
      return QFileInfo(QString(path).replace(u'\\', u'/')).completeBaseName();
    };
    const QUrl address(links[i]);
    const QString says = links[i].isEmpty()                               ? plainName(gifs[i])
                         : address.isValid() && !address.host().isEmpty() ? address.host()
                                                                          : plainName(links[i]);
    exposeAsButton(slot,
                   says.isEmpty() ? QStringLiteral("Advert %1").arg(i + 1)
                                  : QStringLiteral("Advert %1: %2").arg(i + 1).arg(says),
                   [this, i] { pressBottomBar(2 + i); });
    // A GIF that is missing or does not decode leaves the slot empty; a click still works.
    auto file = gifs[i].isEmpty() ? nullptr : m.disc.open(gifs[i]);
    if (!file) continue;
    auto* advert = new GifAnimation(program_.scheduler, std::make_unique<DiscFileDevice>(std::move(file)),
                                    QSize(130, 30), slot);
    if (!advert->isValid()) continue;
    // The first slot loops for ever, whatever the file's own repeat count says.
    advert->setLoopsForever(i == 0);
    slot->setAnimation(advert);
    advert->start();
  }
}

void MainWindow::handle(const std::function<void()>& handler) {
  program_.menu.guarded(handler);
  if (afterEvent) afterEvent();
}

void MainWindow::sync() {
  // Runs after every advance of the clock: only what changed is handed to the widgets.
  const Menu& m = program_.menu;
  const TextPanel& panel = m.textbox2;
  if (textbox2_ || panel.visible || panel.lines != shownLines_) {
    QPlainTextEdit* text = textPanel();
    if (panel.lines != shownLines_) {
      shownLines_ = panel.lines;
      text->setPlainText(panel.lines.join(QLatin1Char('\n')));
    }
    const auto policy = panel.scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (text->verticalScrollBarPolicy() != policy) text->setVerticalScrollBarPolicy(policy);
    const QRect textPlace = shown(textPanelPlace(panel));
    if (text->pos() != textPlace.topLeft()) text->move(textPlace.topLeft());
    if (text->isVisible() != panel.visible) text->setVisible(panel.visible);
  }
  const QRect moviePlace = shown(moviePanelPlace(m.videopanel));
  if (videopanel_->pos() != moviePlace.topLeft()) videopanel_->move(moviePlace.topLeft());
  if (videopanel_->isVisible() != m.videopanel.visible) videopanel_->setVisible(m.videopanel.visible);
  if (fullScreenAtHandOver_ && !program_.splashVisible) {
    fullScreenAtHandOver_ = false;
    setFullScreenView(true);
  }
  if (isFullScreen()) return;
  // A larger window keeps the middle the scene would have at its own size.
  const QRect client(program_.mainPos + QPoint(kScene.width() - width(), kScene.height() - height()) / 2,
                     size());
  if (!placedOnce_ || geometry().topLeft() != client.topLeft()) {
    setGeometry(client);
    placedOnce_ = true;
  }
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
  pointerMoved();
  handle([this] { PointerLeftStage(program_.menu); });
  QWidget::mouseMoveEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  const auto part = std::find(bottomBar_.begin(), bottomBar_.end(), watched);
  if (part != bottomBar_.end()) {
    const int k = int(part - bottomBar_.begin());
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (bottomBarAction(k, ActionOfKey(key->key(), key->modifiers()))) return true;
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) placeFocusRing();
  }
  if (watched == windowHandle()) {
    if (event->type() == QEvent::Expose) pauseAdvertsUnlessShown();
    return QWidget::eventFilter(watched, event);
  }
  if (event->type() == QEvent::MouseMove && (watched == leftbar_ || watched == botbar_)) {
    pointerMoved();
    handle([this] { PointerLeftStage(program_.menu); });
  }
  return QWidget::eventFilter(watched, event);
}

void MainWindow::pauseAdvertsUnlessShown() {
  const QWindow* native = windowHandle();
  const bool shown =
      isVisible() && !isMinimized() && native && native->isExposed() && !(cover_ && cover_->covered());
  for (AdvertSlot* slot : banners_) {
    // Only a running advert pauses and only a paused one goes on: a finished one stays finished.
    if (GifAnimation* advert = slot->animation()) advert->setPaused(!shown);
  }
}

void MainWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) {
    pauseAdvertsUnlessShown();
    // Also when the window system, not F11, puts the window into full screen or out of it.
    layOut();
  }
  QWidget::changeEvent(event);
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window system says when the window is covered or uncovered through its native window.
  if (windowHandle()) windowHandle()->installEventFilter(this);
  // Qt counts a window covered by others as exposed; the window system says so itself.
  cover_->watch();
  pauseAdvertsUnlessShown();
}

void MainWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  pauseAdvertsUnlessShown();
}

bool MainWindow::event(QEvent* event) {
  // Before the focus chain: Tab belongs to the section tabs.
  if (event->type() == QEvent::KeyPress && keyPress(static_cast<QKeyEvent*>(event))) return true;
  return QWidget::event(event);
}

bool MainWindow::keyPress(QKeyEvent* event) {
  const MenuAction action = ActionOfKey(event->key(), event->modifiers());
  if (action != MenuAction::FullScreen && launcher_ && launcher_->isVisible()) {
    QCoreApplication::sendEvent(launcher_, event);
    return true;
  }
  keyCursor_ = QCursor::pos();
  return act(action);
}

bool MainWindow::act(MenuAction action) {
  switch (action) {
    case MenuAction::FullScreen:
      setFullScreenView(!isFullScreen());
      return true;
    case MenuAction::Credits:
      pressBottomBar(0);
      return true;
    case MenuAction::Settings:
      pressBottomBar(1);
      return true;
    default:
      break;
  }
  const auto part = std::find(bottomBar_.begin(), bottomBar_.end(), focusWidget());
  if (part != bottomBar_.end() && bottomBarAction(int(part - bottomBar_.begin()), action)) return true;
  bool used = false;
  const bool inPanel = program_.menu.keys.panel;
  handle([&] { used = Act(program_.menu, action); });
  // F6 goes round: the stage, the side panel, the bottom bar, the stage.
  if (action == MenuAction::Round && inPanel && !program_.menu.keys.panel) {
    focusBottomBar(0);
    return true;
  }
  if (!used) used = scrollTextPanel(action);
  announceKeyFocus();
  return used;
}

bool MainWindow::bottomBarAction(int part, MenuAction action) {
  const int n = int(bottomBar_.size());
  switch (action) {
    case MenuAction::Left:
    case MenuAction::PreviousStop:
      focusBottomBar((part + n - 1) % n);
      return true;
    case MenuAction::Right:
    case MenuAction::NextStop:
      focusBottomBar((part + 1) % n);
      return true;
    case MenuAction::Open:
    case MenuAction::Press:
      pressBottomBar(part);
      return true;
    case MenuAction::Round:
    case MenuAction::Back:
      // Back to the stage, where F6 goes on into the side panel.
      setFocus(Qt::OtherFocusReason);
      placeFocusRing();
      return true;
    default:
      return false;
  }
}

void MainWindow::focusBottomBar(int part) {
  bottomBar_.at(std::size_t(part))->setFocus(Qt::TabFocusReason);
  placeFocusRing();
}

void MainWindow::pressBottomBar(int part) {
  if (part == 0 && onCreditsClick) onCreditsClick();
  if (part == 1 && onConfigClick) onConfigClick();
  if (part >= 2) handle([this, part] { gbanClick(program_.menu, part - 1); });
}

void MainWindow::placeFocusRing() {
  QWidget* focused = focusWidget();
  const bool onBar = std::find(bottomBar_.begin(), bottomBar_.end(), focused) != bottomBar_.end();
  if (!onBar) {
    focusRing_->hide();
    return;
  }
  const int width = 2 * scale_;
  focusRing_->setStyleSheet(
      QStringLiteral("#focusRing { border: %1px solid rgb(255,128,0); background: transparent; }")
          .arg(width));
  focusRing_->setGeometry(focused->geometry().adjusted(-width, -width, width, width));
  focusRing_->show();
  focusRing_->raise();
}

bool MainWindow::scrollTextPanel(MenuAction action) {
  static const std::pair<MenuAction, QAbstractSlider::SliderAction> scrolls[] = {
      {MenuAction::Up, QAbstractSlider::SliderSingleStepSub},
      {MenuAction::Down, QAbstractSlider::SliderSingleStepAdd},
      {MenuAction::PageUp, QAbstractSlider::SliderPageStepSub},
      {MenuAction::PageDown, QAbstractSlider::SliderPageStepAdd}};
  if (!textbox2_ || !textbox2_->isVisible()) return false;
  for (const auto& [scroll, slider] : scrolls) {
    if (scroll != action) continue;
    textbox2_->verticalScrollBar()->triggerAction(slider);
    return true;
  }
  return false;
}

void MainWindow::pointerMoved() {
  if (program_.menu.keys.active && QCursor::pos() != keyCursor_) program_.menu.keys.active = false;
}

void MainWindow::announceKeyFocus() {
  const Menu& m = program_.menu;
  const int stageItem = StageKeyItem(m);
  const int panelItem = m.keys.panel ? m.keys.panelItem : -1;
  if (panelItem != announcedPanelItem_ && panelItem >= 0)
    announceAreaItem(panel_, panelItem);
  else if (stageItem != announcedStageItem_ && stageItem >= 0)
    announceAreaItem(stage_, stageItem);
  announcedStageItem_ = stageItem;
  announcedPanelItem_ = panelItem;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  program_.MainFormClose();
  event->accept();
  if (afterEvent) afterEvent();
}

}  // namespace vokt
