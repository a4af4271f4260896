// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/dialog_widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "base/picture/pixel_scale.h"

namespace vokt {

QFont dialogFont() {
  QFont font(QStringLiteral("DejaVu Sans Condensed"));
  font.setPixelSize(11);
  return font;
}

QFont fittingFont(const QString& text, QSize box) {
  QString shown = text;
  while (shown.endsWith(QLatin1Char(' '))) shown.chop(1);
  QFont font = dialogFont();
  // Tries each pixel size from the dialog size downwards and stops at the first where both width
  // and height fit. For example, text that is too wide at 11 and 10 but fits at 9 returns 9. When
  // nothing fits, the loop ends having set 7, so 7 pixels is returned even though the text
  // overflows.
  for (int px = font.pixelSize(); px > 6; --px) {
    font.setPixelSize(px);
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(shown) <= box.width() && metrics.height() <= box.height()) break;
  }
  return font;
}

void fitCaption(QAbstractButton& button) {
  QFont font = button.font();
  // Stops at 7 pixels even if the caption is still too wide. A point-sized font reports a pixel
  // size of -1, so the loop never runs for it.
  while (button.sizeHint().width() > button.width() && font.pixelSize() > 7) {
    font.setPixelSize(font.pixelSize() - 1);
    button.setFont(font);
  }
}

namespace {

const char* const kScaleProperty = "voktScale";
const char* const kPlaceProperty = "voktPlaceAt1x";
const char* const kFontProperty = "voktFontAt1x";

// A picture control that shows its picture at its window's factor, from its top left corner.
class PictureLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override {
    // A window never scaled has no property, which reads as 0 and is painted like 1x by the plain
    // label.
    const int scale = window()->property(kScaleProperty).toInt();
    if (scale <= 1 || pixmap().isNull()) {
      QLabel::paintEvent(event);
      return;
    }
    QPainter p(this);
    // Smoothing is off so that each source pixel becomes a solid scale-by-scale block.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawPixmap(QRect(QPoint(), pixmap().size() * scale), pixmap());
  }
};

}  // namespace

QLabel* passThroughPictureLabel(QWidget* parent, QRect place) {
  auto* label = new PictureLabel(parent);
  label->setGeometry(place);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Presses pass through to the widget underneath, such as the dialog or a hot area beneath it.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

namespace {

const char* const kSheetProperty = "voktSheet";
const char* const kIndicatorProperty = "voktIndicator";

// The check and radio indicators grow with the dialog's factor, as its lettering does: their
// size at 1x as the style draws them, times the factor; at 1x they are left to the style.
void scaleIndicator(QWidget& part, int scale) {
  const bool radio = qobject_cast<QRadioButton*>(&part) != nullptr;
  if (!radio && !qobject_cast<QCheckBox*>(&part)) return;
  // The first call stores the part's own style sheet and its 1x indicator size. Later calls
  // rebuild from these rather than appending to a sheet that was already scaled.
  if (!part.property(kIndicatorProperty).isValid()) {
    part.setProperty(kSheetProperty, part.styleSheet());
    part.setProperty(kIndicatorProperty, part.style()->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth
                                                                         : QStyle::PM_IndicatorWidth,
                                                                   nullptr, &part));
  }
  const QString sheet = part.property(kSheetProperty).toString();
  if (scale == 1) {
    part.setStyleSheet(sheet);
    return;
  }
  // For example, a 13-pixel indicator at factor 2 becomes 26 pixels square.
  const int size = part.property(kIndicatorProperty).toInt() * scale;
  part.setStyleSheet(sheet + QStringLiteral("\n%1::indicator { width: %2px; height: %2px; }")
                                 .arg(QLatin1String(radio ? "QRadioButton" : "QCheckBox"))
                                 .arg(size));
}

}  // namespace

void scaleWindow(QWidget& window, int scale) {
  scale = std::max(1, scale);
  // A repeated call with the same factor does nothing.
  if (window.property(kScaleProperty).toInt() == scale) return;
  // A window of fixed size is kept fixed at its new size; any other window is only resized.
  const bool fixed = window.minimumSize() == window.maximumSize();
  // The 1x snapshot covers only the children that exist now. Parts added later have no stored
  // place and are skipped by the loop below.
  if (!window.property(kPlaceProperty).isValid()) {
    window.setProperty(kPlaceProperty, QRect(QPoint(), window.size()));
    for (QWidget* part : window.findChildren<QWidget*>()) {
      part->setProperty(kPlaceProperty, part->geometry());
      part->setProperty(kFontProperty, part->font());
    }
  }
  window.setProperty(kScaleProperty, scale);
  // For example, a 1x layout of 320 x 240 at factor 3 becomes 960 x 720.
  const QSize size = window.property(kPlaceProperty).toRect().size() * scale;
  if (fixed)
    window.setFixedSize(size);
  else
    window.resize(size);
  for (QWidget* part : window.findChildren<QWidget*>()) {
    const QVariant place = part->property(kPlaceProperty);
    if (!place.isValid()) continue;
    part->setGeometry(shownRect(place.toRect(), scale));
    QFont font = part->property(kFontProperty).value<QFont>();
    // Pixel-sized fonts have their pixel size multiplied; point-sized fonts, whose pixel size
    // reads -1, have their point size multiplied instead.
    if (font.pixelSize() > 0)
      font.setPixelSize(font.pixelSize() * scale);
    else
      font.setPointSizeF(font.pointSizeF() * scale);
    part->setFont(font);
    scaleIndicator(*part, scale);
  }
  // Only a hidden window is recentred, so a window already on screen is not moved.
  if (!window.isVisible()) centreOnScreen(window);
}

void showStoredPicture(QLabel& label, const QString& resource) {
  // Loads the resource only while the label has no picture, so later calls keep the one already
  // set.
  if (label.pixmap().isNull()) label.setPixmap(QPixmap(resource));
}

void centreOnScreen(QWidget& window) {
  // Falls back to the primary screen, and does nothing when there is no screen at all.
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
}

HotArea::HotArea(QWidget* parent, QRect place) : QWidget(parent) {
  setGeometry(place);
  setCursor(Qt::PointingHandCursor);
}

void HotArea::mousePressEvent(QMouseEvent* event) {
  // The left press is remembered so that the release can tell a click from a release that began
  // elsewhere.
  if (event->button() == Qt::LeftButton) leftDown_ = true;
  if (onPress) onPress(event->button());
  event->accept();
}

void HotArea::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The release arrives here even when the pointer has left the area, so a click also needs the
  // release point to lie inside the area's own rectangle.
  const bool click = leftDown_ && rect().contains(event->position().toPoint());
  leftDown_ = false;
  if (click && onClick) onClick();
  event->accept();
}

}  // namespace vokt
