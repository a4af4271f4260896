#include "app/app_ports.h"

#include <QFontMetrics>
#include <QTextLayout>

#include "launch/shell_opener.h"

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

bool AppPorts::launcherVisible() const { return launcher_ && launcher_->showing(); }

void AppPorts::closeLauncher() {
  if (launcher_) launcher_->FormClose();
}

void AppPorts::openLauncher() {
  if (launcher_) launcher_->openLauncher();
}

// The desktop's outcome is its own business: nothing here waits for it or reports it.
void AppPorts::shellOpen(const QString& name) { openWithDesktop(name); }

}  // namespace vokt
