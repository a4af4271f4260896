#include "app/app_ports.h"

#include "launch/shell_opener.h"
#include "window/text_layout.h"

namespace vokt {

int AppPorts::shownLineCount(const QStringList& lines) const { return int(panelLines(lines).size()); }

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
