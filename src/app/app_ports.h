#pragma once
// The program's connections of the menu to the desktop: the text panel's line layout, the
// desktop's open action and, as they come, sound, movies and the launcher window.

#include <QFont>

#include "stage/menu_ports.h"

namespace vokt {

class AppPorts : public MenuPorts {
 public:
  explicit AppPorts(QFont textFont, int textWidth) : textFont_(std::move(textFont)), textWidth_(textWidth) {}
  int shownLineCount(const QStringList& lines) const override;

 private:
  QFont textFont_;
  int textWidth_;
};

}  // namespace vokt
