// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/text_layout.h"

#include <QTextLayout>

namespace vokt {

QFont textPanelFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(13);
  return font;
}

// Each input line gets its own layout, so an input line break always starts a new shown line.
// Wrapped pieces are cut from the text by each line's start and length.
QStringList panelLines(const QStringList& lines) {
  const QFont font = textPanelFont();
  QTextOption wrapping;
  wrapping.setWrapMode(kTextPanelWrap);
  QStringList shown;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString& text = lines[i];
    // Only a trailing empty line is dropped: {"a", ""} gives {"a"}, but {"", "a"} keeps both.
    if (i == lines.size() - 1 && text.isEmpty()) break;
    QTextLayout layout(text, font);
    layout.setTextOption(wrapping);
    layout.beginLayout();
    const qsizetype before = shown.size();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      // The width is set before the next createLine, which continues from where this line ends.
      line.setLineWidth(kTextPanelWrapWidth);
      shown.append(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    // If the layout gave no line, an empty one is added, so a blank input line still counts.
    if (shown.size() == before) shown.append(QString());
  }
  return shown;
}

}  // namespace vokt
