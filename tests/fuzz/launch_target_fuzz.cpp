// SPDX-License-Identifier: GPL-3.0-or-later
// Any launch target: an address opens as written, anything else as a file under Exes/ of the
// disc or not at all; never a file outside the disc root, never more than one name per launch.
// Input: the target (UTF-8).
#include <cstddef>
#include <cstdint>

#include "launch/launch_target.h"
#include "support/fuzz_disc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vokt;
  const QString target = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  fuzz::FuzzMenu menu;
  menu.m.guarded([&] { LaunchTarget(menu.m, target); });
  if (menu.ports.calls.size() > 1) fuzz::fail("one target opened more than once", target);
  if (target.isEmpty() && !menu.ports.calls.isEmpty()) fuzz::fail("an empty target started something");
  fuzz::checkOpened(menu, target);
  if (!menu.errors.reports.isEmpty()) fuzz::fail("a launch reported an error", menu.errors.reports.first());
  return 0;
}
