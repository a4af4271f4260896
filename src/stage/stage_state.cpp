// SPDX-License-Identifier: GPL-3.0-or-later
#include "stage/stage_state.h"

#include "base/error_report.h"

namespace vokt {

// Only binds the four references, so the caller's scheduler, disc, error sink and ports must
// outlive the Menu.
Menu::Menu(Scheduler& scheduler_, const DiscPaths& disc_, ErrorSink& errors_, MenuPorts& ports_)
    : scheduler(scheduler_), disc(disc_), errors(errors_), ports(ports_) {}

// Reports through `errors`.
bool Menu::guarded(const std::function<void()>& handler) { return runHandler(errors, handler); }

}  // namespace vokt
