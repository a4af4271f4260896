#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What game controllers cost a still menu (gamepad_bench, on the live clock and SDL's real
# controller part, a virtual controller standing in for a device). Prints
#   gamepad_idle_wakeups_per_s   no controller, the window active: wake-ups (context switches
#                                of all the process's threads) per second
#   gamepad_polls_per_s_still    a controller attached, nothing moving: reads per second
#
#   bench/gamepad.sh BUILD_DIR [SECONDS]      (default 10 s per figure)
set -u
build=${1:?build dir}
seconds=${2:-10}
if ! cmake --build "$build" -j2 --target gamepad_bench >/dev/null 2>&1; then
  echo "unmeasured gamepad_idle_wakeups_per_s: gamepad_bench did not build"
  echo "unmeasured gamepad_polls_per_s_still: gamepad_bench did not build"
  exit 0
fi
QT_QPA_PLATFORM=offscreen "$build/bench/gamepad_bench" "$seconds" 2>/dev/null ||
  echo "unmeasured gamepad_polls_per_s_still: gamepad_bench failed"
