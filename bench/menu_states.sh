#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The menu in two states a reader leaves it in, on a display from bench/with_display.sh:
#
#   bench/menu_states.sh PROGRAM FLOORS DISC
#
# Prints "name value unit" lines:
#   covered_wakeups_per_s   the main window covered by another window (a full-screen floor
#       program at rest): context switches of all the menu's threads per second over 10 s
#   covered_cpu_pct         the menu's CPU use in that time, % of one core
#   peak_rss_mb_10s         the menu's peak resident memory (VmHWM) in its first 10 s from
#       start, the splash clicked away as soon as it shows and no movie played
set -u
program=${1:?program}
floors=${2:?floor folder}
disc=${3:?disc}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=floor/common.sh
. "$here/floor/common.sh"
command -v xdotool >/dev/null 2>&1 || {
  echo "unmeasured covered_wakeups_per_s: xdotool is not installed (run bench/setup)"
  echo "unmeasured peak_rss_mb_10s: xdotool is not installed (run bench/setup)"
  exit 0
}
work=$(mktemp -d)
program_pid=
cover_pid=
cleanup() {
  [ -n "$cover_pid" ] && kill "$cover_pid" 2>/dev/null
  stop_program
  rm -rf "$work"
}
trap cleanup EXIT

started=$(date +%s%N)
if start_menu "$work/menu.log" "$program" "$disc"; then
  left=$((10000 - ($(date +%s%N) - started) / 1000000))
  [ "$left" -gt 0 ] && sleep "$(awk -v ms="$left" 'BEGIN { printf "%.3f", ms / 1000 }')"
  hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$program_pid/status")
  echo "peak_rss_mb_10s $(awk -v kb="$hwm" 'BEGIN { printf "%.1f", kb / 1024 }') MB"

  # Covered: a window over the whole screen, resting, the pointer still.
  xdotool mousemove 5 5
  "$floors/floor_boxes" "$disc" --fullscreen >"$work/cover.log" 2>&1 &
  cover_pid=$!
  for _ in $(seq 200); do
    grep -q '^stage ' "$work/cover.log" && break
    sleep 0.05
  done
  sleep 2
  seconds=10
  thread_switches "$program_pid" >"$work/switches0"; t0=$(ticks "$program_pid")
  sleep "$seconds"
  n=$(switches_since "$work/switches0" "$program_pid"); t1=$(ticks "$program_pid")
  echo "covered_wakeups_per_s $(awk -v n="$n" -v s="$seconds" 'BEGIN { printf "%.1f", n / s }') /s"
  echo "covered_cpu_pct $(percent $((t1 - t0)) "$seconds") %"
else
  echo "unmeasured peak_rss_mb_10s: $why"
  echo "unmeasured covered_wakeups_per_s: $why"
fi
