#include "launch/launch_target.h"

#include "stage/stage_state.h"

namespace vokt {

QString LaunchName(const QString&) { return {}; }
void LaunchTarget(Menu&, const QString&) {}

}  // namespace vokt
