// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/credits_dialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>

#include "app/access/accessible_areas.h"
#include "base/picture/bitmap.h"
#include "dialogs/close_on_escape.h"
#include "dialogs/dialog_widgets.h"
#include "stage/menu_ports.h"
#include "stage/stage_pictures.h"
#include "stage/stage_state.h"

namespace vokt {

namespace {

// A title bar and close box only, kept above other windows.
constexpr Qt::WindowFlags kDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint;

}  // namespace

// Right or middle presses on Image1 switch the caption to kSecretCaption, and resetAndHide
// switches it back.
const QString CreditsSteps::kCaption = QStringLiteral("Tessaly Disc Credits");
const QString CreditsSteps::kSecretCaption = QStringLiteral("Secret easter egg credits");

CreditsSteps::CreditsSteps(Menu& m, CreditsLinks links)
    : m_(m), links_(std::move(links)), caption_(kCaption) {}

// Until FormCreate loads the disc's picture, the built-in one is read once and cached. A null disc
// picture makes the next call fall back to it.
const QImage& CreditsSteps::picture() const {
  if (cimage_.isNull()) cimage_ = QImage(QStringLiteral(":/dialogs/credits.png"));
  return cimage_;
}

void CreditsSteps::FormCreate() { cimage_ = loadBitmap(m_.disc, kCreditsPicture); }

void CreditsSteps::cimageMouseDown() {
  // While the hidden credits show, a press on the dialog leaves it open.
  if (!revealed_) resetAndHide();
}

void CreditsSteps::Image1MouseDown(Qt::MouseButton button) {
  // Right or middle reveals the hidden credits, left opens the credits address, and any other
  // button does nothing.
  if (button == Qt::RightButton || button == Qt::MiddleButton) {
    caption_ = kSecretCaption;
    revealed_ = true;
  } else if (button == Qt::LeftButton) {
    m_.ports.shellOpen(links_.CreditsLinkAddress);
  }
}

void CreditsSteps::Image2Click() { m_.ports.shellOpen(links_.MusicLinkAddress); }

void CreditsSteps::resetAndHide() {
  caption_ = kCaption;
  revealed_ = false;
  // sync turns this into setVisible(false).
  visible_ = false;
}

CreditsDialog::CreditsDialog(Menu& m, CreditsLinks links, QWidget* parent)
    : QWidget(parent, kDialogFlags), m_(m), steps_(m, std::move(links)) {
  setFixedSize(320, 240);
  closeOnEscape(this);
  // Both labels cover the whole client area; sync shows one at a time. The hot areas are made
  // afterwards, so they lie above the labels.
  image3_ = passThroughPictureLabel(this, QRect(0, 0, 320, 240));
  cimage_ = passThroughPictureLabel(this, QRect(0, 0, 320, 240));
  image1_ = new HotArea(this, CreditsSteps::kImage1);
  image2_ = new HotArea(this, CreditsSteps::kImage2);
  image1_->onPress = [this](Qt::MouseButton button) {
    handle([this, button] { steps_.Image1MouseDown(button); });
  };
  image2_->onClick = [this] { handle([this] { steps_.Image2Click(); }); };
  // What a screen reader says of the picture and its two links, by where they lead.
  cimage_->setAccessibleName(QStringLiteral("Credits of the disc"));
  image3_->setAccessibleName(QStringLiteral("Hidden credits"));
  // Names a link by its host. An address with no host part is named whole.
  const auto site = [](const QString& address) {
    const QString host = QUrl(address).host();
    return host.isEmpty() ? address : host;
  };
  // Activating the link from the keyboard or a screen reader acts as a left press.
  exposeAsButton(
      image1_, QStringLiteral("Web site: %1").arg(site(steps_.links().CreditsLinkAddress)),
      [this] { handle([this] { steps_.Image1MouseDown(Qt::LeftButton); }); }, QAccessible::Link);
  exposeAsButton(
      image2_, QStringLiteral("Music: %1").arg(site(steps_.links().MusicLinkAddress)),
      [this] { handle([this] { steps_.Image2Click(); }); }, QAccessible::Link);
  sync();
  centreOnScreen(*this);
}

void CreditsDialog::FormCreate() {
  // Runs without afterEvent, unlike the dialog's own events.
  m_.guarded([this] { steps_.FormCreate(); });
  sync();
}

void CreditsDialog::Label2Click() {
  handle([this] { steps_.Label2Click(); });
  raise();
  activateWindow();
}

// Reaches here only for presses that no hot area takes.
void CreditsDialog::mousePressEvent(QMouseEvent* event) {
  handle([this] { steps_.cimageMouseDown(); });
  event->accept();
}

void CreditsDialog::closeEvent(QCloseEvent* event) {
  handle([this] { steps_.FormClose(); });
  event->accept();
}

void CreditsDialog::handle(const std::function<void()>& handler) {
  m_.guarded(handler);
  sync();
  if (afterEvent) afterEvent();
}

void CreditsDialog::sync() {
  setWindowTitle(steps_.caption());
  // Pictures are put in when the dialog is first shown.
  if (steps_.visible() && steps_.picture().cacheKey() != shownPicture_) {
    cimage_->setPixmap(QPixmap::fromImage(steps_.picture()));
    shownPicture_ = steps_.picture().cacheKey();
  }
  // The hidden picture is read only once it is revealed.
  if (steps_.revealed()) showStoredPicture(*image3_, QStringLiteral(":/dialogs/hidden_credits.png"));
  image3_->setVisible(steps_.revealed());
  cimage_->setVisible(!steps_.revealed());
  // Visibility is set last, after the labels are settled.
  setVisible(steps_.visible());
}

MusicCreditsWindow::MusicCreditsWindow(Menu& m, CreditsLinks links, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setWindowTitle(QStringLiteral("Music by Orvandel."));
  closeOnEscape(this);
  // The client area inside a frame of 358 x 452 on the desktop the design was drawn for.
  resize(350, 425);
  image1_ = passThroughPictureLabel(this, QRect(-8, 0, 360, 425));
  image2_ = new HotArea(this, QRect(48, 336, 273, 81));
  // The link is copied into the handler, while the menu is used by reference.
  image2_->onClick = [this, &m, link = links.MusicLinkAddress] {
    m.guarded([&m, &link] { m.ports.shellOpen(link); });
    if (afterEvent) afterEvent();
  };
  centreOnScreen(*this);
}

void MusicCreditsWindow::showEvent(QShowEvent* event) {
  showStoredPicture(*image1_, QStringLiteral(":/dialogs/music_credits.png"));
  QWidget::showEvent(event);
}

void MusicCreditsWindow::open() {
  show();
  raise();
  activateWindow();
}

void MusicCreditsWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  // Closing the music credits also hides the settings dialog when one is set.
  if (settingsDialog) settingsDialog->hide();
  if (afterEvent) afterEvent();
}

}  // namespace vokt
