#pragma once
// Handing launch targets to the desktop's open action.

#include <QString>

namespace vokt {

class Menu;

// The name a launch target opens: an address unchanged, anything else "Exes/" + target.
// Empty when the target starts nothing.
QString LaunchName(const QString& target);
void LaunchTarget(Menu& m, const QString& target);

}  // namespace vokt
