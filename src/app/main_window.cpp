#include "app/main_window.h"

#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QMouseEvent>
#include <QMovie>
#include <QScrollBar>
#include <QWindow>

#include "app/accessible_areas.h"
#include "app/movie_panel.h"
#include "app/program.h"
#include "dialogs/dialog_widgets.h"
#include "media/banners.h"
#include "platform/click_filter.h"
#include "platform/draw_area_widget.h"
#include "stage/frame_loop.h"
#include "stage/item_names.h"
#include "stage/keyboard.h"
#include "stage/side_panel.h"
#include "window/feature_selection.h"
#include "window/movie_playback.h"
#include "window/text_layout.h"

namespace vokt {

namespace {

QLabel* pictureLabel(QWidget* parent, const QImage& image, QRect place) {
  auto* label = new QLabel(parent);
  label->setGeometry(place);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  if (!image.isNull()) label->setPixmap(QPixmap::fromImage(image));
  label->setMouseTracking(true);
  return label;
}

QLabel* captionLabel(QWidget* parent, const QString& text, QRect place) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(place);
  label->setFont(fittingFont(text, place.size()));
  label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

}  // namespace

MainWindow::MainWindow(Program& program) : program_(program) {
  Menu& m = program.menu;
  setWindowTitle(QStringLiteral("Vokt: The Disc 2.99 - Disc 1"));
  setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint);
  setFixedSize(Program::kClientWidth, Program::kClientHeight);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0x5A, 0x5A, 0x5A));
  setPalette(pal);
  setMouseTracking(true);
  // The keys go to this window; none of its parts takes the focus away from it.
  setFocusPolicy(Qt::StrongFocus);

  leftbar_ = pictureLabel(this, m.leftbar, QRect(0, 0, 137, 497));
  botbar_ = pictureLabel(this, m.botbar, QRect(121, 440, 518, 40));
  stage_ = new DrawAreaWidget(m.DXDraw, this);
  stage_->move(kStageLeft, kStageTop);
  panel_ = new DrawAreaWidget(m.DXDraw1, this);
  panel_->move(kPanelLeft, kPanelTop);
  credits_ = captionLabel(this, QStringLiteral("CREDITS     "), QRect(3, 463, 62, 13));
  config_ = captionLabel(this, QStringLiteral("CONFIG"), QRect(70, 463, 40, 13));
  const int bannerLeft[3] = {177, 314, 451};
  for (int i = 0; i < 3; ++i) {
    banners_[std::size_t(i)] = new QLabel(this);
    banners_[std::size_t(i)]->setGeometry(bannerLeft[i], 445, 130, 30);
    banners_[std::size_t(i)]->setScaledContents(true);
    banners_[std::size_t(i)]->setCursor(Qt::PointingHandCursor);
    ClickFilter::onClick(banners_[std::size_t(i)],
                         [this, i] { handle([this, i] { gbanClick(program_.menu, i + 1); }); });
  }
  leftbar_->installEventFilter(this);
  botbar_->installEventFilter(this);
  ClickFilter::onClick(credits_, [this] {
    if (onCreditsClick) onCreditsClick();
  });
  ClickFilter::onClick(config_, [this] {
    if (onConfigClick) onConfigClick();
  });

  videopanel_ = new MoviePanel(this);
  videopanel_->setGeometry(164, 62, 320, 240);
  videopanel_->hide();
  videopanel_->onClick = [this, &m] { handle([&m] { videopanelClick(m); }); };

  textbox2_ = new QPlainTextEdit(this);
  textbox2_->setGeometry(121, -200, 519, 81);
  textbox2_->setReadOnly(true);
  textbox2_->setFrameShape(QFrame::NoFrame);
  textbox2_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  textbox2_->setWordWrapMode(kTextPanelWrap);
  textbox2_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  textbox2_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: rgb(74,74,74); color: white; }"));
  textbox2_->setFont(textPanelFont());
  textbox2_->setFocusPolicy(Qt::NoFocus);
  textbox2_->setAccessibleName(QStringLiteral("Feature text"));
  textbox2_->hide();

  stage_->setAccessibleName(QStringLiteral("Features"));
  panel_->setAccessibleName(QStringLiteral("Categories"));
  exposeAreaItems(
      stage_, [&m] { return StageItems(m); }, [&m] { return StageKeyItem(m); });
  exposeAreaItems(
      panel_, [&m] { return PanelNamedItems(m); }, [&m] { return m.keys.panel ? m.keys.panelItem : -1; });

  stage_->onMouseMove = [this, &m](int x, int y) {
    pointerMoved();
    handle([&m, x, y] { DXDrawMouseMove(m, x, y); });
  };
  stage_->onMouseDown = [this, &m](Qt::MouseButton, int, int) { handle([&m] { DXDrawMouseDown(m); }); };
  stage_->onClick = [this, &m] {
    handle([&m] { DXDrawClick(m); });
    setFocus();
  };
  panel_->onMouseMove = [this, &m](int, int) {
    pointerMoved();
    handle([&m] { PointerLeftStage(m); });
  };
  panel_->onMouseDown = [this, &m](Qt::MouseButton, int, int y) { handle([&m, y] { DXDraw1MouseDown(m, y); }); };
  panel_->onClick = [this, &m] { handle([&m] { DXDraw1Click(m); }); };

  showBanners();
}

QWidget* MainWindow::sidePanel() const { return panel_; }

void MainWindow::showBanners() {
  Menu& m = program_.menu;
  const QString gifs[3] = {m.BannerGif1, m.BannerGif2, m.BannerGif3};
  const QString links[3] = {m.BannerLink1, m.BannerLink2, m.BannerLink3};
  for (int i = 0; i < 3; ++i) {
    QLabel* slot = banners_[std::size_t(i)];
    // Named by where it leads, or by its picture's name when it leads nowhere.
    const QString says = links[i].isEmpty() ? QFileInfo(QString(gifs[i]).replace(u'\\', u'/')).completeBaseName() : links[i];
    slot->setAccessibleName(says.isEmpty() ? QStringLiteral("Advert %1").arg(i + 1)
                                           : QStringLiteral("Advert %1: %2").arg(i + 1).arg(says));
    const auto path = m.disc.resolve(gifs[i]);
    // A GIF that is missing or does not decode leaves the slot empty; a click still works.
    if (gifs[i].isEmpty() || !path) continue;
    auto* movie = new QMovie(*path, QByteArray(), slot);
    if (!movie->isValid()) continue;
    movie->setScaledSize(QSize(130, 30));
    if (i == 0) {
      // The first slot loops for ever, whatever the file's own repeat count says.
      connect(movie, &QMovie::finished, movie, &QMovie::start);
    }
    slot->setMovie(movie);
    movie->start();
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
  if (panel.lines != shownLines_) {
    shownLines_ = panel.lines;
    textbox2_->setPlainText(panel.lines.join(QLatin1Char('\n')));
  }
  const auto policy = panel.scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
  if (textbox2_->verticalScrollBarPolicy() != policy) textbox2_->setVerticalScrollBarPolicy(policy);
  if (textbox2_->y() != panel.top) textbox2_->move(121, panel.top);
  if (textbox2_->isVisible() != panel.visible) textbox2_->setVisible(panel.visible);
  if (videopanel_->x() != m.videopanel.left || videopanel_->y() != m.videopanel.top)
    videopanel_->move(m.videopanel.left, m.videopanel.top);
  if (videopanel_->isVisible() != m.videopanel.visible) videopanel_->setVisible(m.videopanel.visible);
  const QRect client(program_.mainPos, size());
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
  const bool shown = isVisible() && !isMinimized() && native && native->isExposed();
  for (QLabel* slot : banners_) {
    QMovie* movie = slot->movie();
    // Only a running advert pauses and only a paused one goes on: a finished one stays finished.
    if (movie && movie->state() == (shown ? QMovie::Paused : QMovie::Running)) movie->setPaused(!shown);
  }
}

void MainWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) pauseAdvertsUnlessShown();
  QWidget::changeEvent(event);
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window system says when the window is covered or uncovered through its native window.
  if (windowHandle()) windowHandle()->installEventFilter(this);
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
  if (launcher_ && launcher_->isVisible()) {
    QCoreApplication::sendEvent(launcher_, event);
    return true;
  }
  keyCursor_ = QCursor::pos();
  bool used = false;
  const int key = event->key();
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  handle([&] { used = KeyPress(program_.menu, key, modifiers); });
  if (!used) used = scrollTextPanel(key);
  announceKeyFocus();
  return used;
}

bool MainWindow::scrollTextPanel(int key) {
  static const std::pair<int, QAbstractSlider::SliderAction> scrolls[] = {
      {Qt::Key_Up, QAbstractSlider::SliderSingleStepSub},
      {Qt::Key_Down, QAbstractSlider::SliderSingleStepAdd},
      {Qt::Key_PageUp, QAbstractSlider::SliderPageStepSub},
      {Qt::Key_PageDown, QAbstractSlider::SliderPageStepAdd}};
  if (!textbox2_->isVisible()) return false;
  for (const auto& [scrollKey, action] : scrolls) {
    if (scrollKey != key) continue;
    textbox2_->verticalScrollBar()->triggerAction(action);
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
