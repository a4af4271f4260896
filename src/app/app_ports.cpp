#include "app/app_ports.h"

#include <QFontMetrics>
#include <QTextLayout>

namespace vokt {

int AppPorts::shownLineCount(const QStringList& lines) const {
  int count = 0;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // An empty last line is not shown as a line of its own.
    if (i == lines.size() - 1 && lines[i].isEmpty()) break;
    QTextLayout layout(lines[i], textFont_);
    layout.beginLayout();
    int wrapped = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(textWidth_);
      ++wrapped;
    }
    layout.endLayout();
    count += wrapped > 0 ? wrapped : 1;
  }
  return count;
}

}  // namespace vokt
