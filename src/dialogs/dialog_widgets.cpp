#include "dialogs/dialog_widgets.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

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
  for (int px = font.pixelSize(); px > 6; --px) {
    font.setPixelSize(px);
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(shown) <= box.width() && metrics.height() <= box.height()) break;
  }
  return font;
}

void fitCaption(QAbstractButton& button) {
  QFont font = button.font();
  while (button.sizeHint().width() > button.width() && font.pixelSize() > 7) {
    font.setPixelSize(font.pixelSize() - 1);
    button.setFont(font);
  }
}

QLabel* pictureLabel(QWidget* parent, QRect place) {
  auto* label = new QLabel(parent);
  label->setGeometry(place);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

void showStoredPicture(QLabel& label, const QString& resource) {
  if (label.pixmap().isNull()) label.setPixmap(QPixmap(resource));
}

void centreOnScreen(QWidget& window) {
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
  if (event->button() == Qt::LeftButton) leftDown_ = true;
  if (onPress) onPress(event->button());
  event->accept();
}

void HotArea::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const bool click = leftDown_ && rect().contains(event->position().toPoint());
  leftDown_ = false;
  if (click && onClick) onClick();
  event->accept();
}

}  // namespace vokt
