#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the live program costs a reader's machine, on a display from bench/with_display.sh:
# CPU time of the program plus the X server (XVFB_PID), read from /proc over fixed windows.
#
#   bench/live.sh PROGRAM DISC [SECONDS]      (default 30 s per window)
#
# Prints "name value unit" lines:
#   live_cpu_pct, live_cpu_program_pct, live_cpu_xserver_pct   the pointer moving over the
#       stage (xdotool), the row drifting both ways and thumbnails lighting up, % of one core
#   frames_per_s_wander    stage frames painted per second in that window (the pointer
#       crosses the still band, where nothing moves and nothing is painted)
#   frames_per_s, frame_ticks_per_s   stage frames painted and frame ticks per second over
#       10 s with the pointer held where the row drifts at full speed
#   live_cpu_still_pct, frames_per_s_still   the pointer in the still band, nothing moving
#   background_wakeups_per_s, live_cpu_background_pct   the main window minimised: context
#       switches of all the program's threads per second, and its CPU use
# A figure that cannot be measured is printed as "unmeasured <name>: <why>".
set -u
program=${1:?program}
disc=${2:?disc}
seconds=${3:-30}
xserver=${XVFB_PID:?run under bench/with_display.sh}
command -v xdotool >/dev/null 2>&1 || {
  for name in live_cpu_pct frames_per_s live_cpu_still_pct background_wakeups_per_s; do
    echo "unmeasured $name: xdotool is not installed (run bench/setup)"
  done
  exit 0
}

work=$(mktemp -d)
program_pid=
mover_pid=
cleanup() {
  [ -n "$mover_pid" ] && kill "$mover_pid" 2>/dev/null
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

hz=$(getconf CLK_TCK)
# Ticks of user plus system time of a process and all its threads; the command name may hold
# blanks, so read after the ')'.
ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
percent() { awk -v t="$1" -v hz="$hz" -v s="$2" 'BEGIN { printf "%.2f", 100 * t / hz / s }'; }
# Context switches of every thread of a process, voluntary or not: each is one wake-up.
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { n += $2 } END { print n + 0 }'
}
# From the program's once-a-second log: "<stage frames painted> <microseconds> <frames ticked>".
painted() { grep '^stage_paints ' "$work/program.log" | tail -1 | cut -d' ' -f2-4; }

# Starts the program, clicks its splash away and brings the main window to the front. Sets
# program_pid, window and the stage's top-left on the screen (sx, sy).
start_program() {
  program_pid=
  env "$@" QT_QPA_PLATFORM=xcb "$program" "$disc" >"$work/program.log" 2>&1 &
  program_pid=$!
  local splash=
  for _ in $(seq 200); do
    splash=$(xdotool search --onlyvisible --name "^Loading" 2>/dev/null | head -1)
    [ -n "$splash" ] && break
    sleep 0.05
  done
  [ -n "$splash" ] || { why="the splash never showed: $(tail -3 "$work/program.log")"; return 1; }
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$splash")"
  xdotool mousemove $((X + 320)) $((Y + 240)) click 1
  window=
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name "^Vokt: The Disc" 2>/dev/null | head -1)
    if [ -n "$window" ]; then
      eval "$(xdotool getwindowgeometry --shell "$window")"
      [ "$X" -ge 0 ] && break
    fi
    sleep 0.05
  done
  [ -n "$window" ] && [ "$X" -ge 0 ] || { why="the main window never came on screen"; return 1; }
  xdotool windowactivate --sync "$window" 2>/dev/null
  sx=$((X + 121))
  sy=$Y
  # The movie module loads once, two seconds into the menu, on a thread of its own: the
  # windows below measure what the menu costs after it.
  sleep 3
}

# Program and X server ticks over a window of $1 seconds: sets cpu_program, cpu_server, and
# from the paint log when there is one fps (frames painted) and tps (frames ticked) a second.
measure() {
  local p0 x0 p1 x1 f0 f1
  p0=$(ticks "$program_pid"); x0=$(ticks "$xserver"); f0=$(painted)
  sleep "$1"
  p1=$(ticks "$program_pid"); x1=$(ticks "$xserver"); f1=$(painted)
  cpu_program=$(percent $((p1 - p0)) "$1")
  cpu_server=$(percent $((x1 - x0)) "$1")
  fps=
  tps=
  if [ -n "$f0" ] && [ -n "$f1" ]; then
    fps=$(echo "$f0 $f1" | awk '{ if ($5 > $2) printf "%.1f", ($4 - $1) * 1e6 / ($5 - $2) }')
    tps=$(echo "$f0 $f1" | awk '{ if ($5 > $2) printf "%.1f", ($6 - $3) * 1e6 / ($5 - $2) }')
  fi
}

# The pointer wanders over the stage in one xdotool run: X sweeps the stage's width both ways
# (so the row drifts left and right at every speed), Y its height (thumbnails light up).
wander() {
  local moves=() k x y
  for k in $(seq 0 $(($1 * 20))); do
    x=$(((k * 9) % 960)); [ $x -gt 480 ] && x=$((960 - x))
    y=$(((k * 7) % 600)); [ $y -gt 300 ] && y=$((600 - y))
    moves+=(mousemove $((sx + 20 + x)) $((sy + 60 + y)) sleep 0.05)
  done
  xdotool "${moves[@]}" >/dev/null 2>&1 &
  mover_pid=$!
}

if start_program VOKT_FRAME_LOG=1; then
  wander $((seconds + 2))
  sleep 1
  measure "$seconds"
  kill "$mover_pid" 2>/dev/null; wait "$mover_pid" 2>/dev/null; mover_pid=
  echo "live_cpu_pct $(awk -v a="$cpu_program" -v b="$cpu_server" 'BEGIN { printf "%.2f", a + b }') %"
  echo "live_cpu_program_pct $cpu_program %"
  echo "live_cpu_xserver_pct $cpu_server %"
  [ -n "$fps" ] && echo "frames_per_s_wander $fps frames/s"

  # The row drifting at full speed left, the pointer held near the stage's left edge: every
  # frame moves it, so every frame is presented.
  xdotool mousemove $((sx + 20)) $((sy + 60))
  sleep 1
  measure 10
  if [ -n "$fps" ]; then
    echo "frames_per_s $fps frames/s"
    echo "frame_ticks_per_s $tps frames/s"
  else
    echo "unmeasured frames_per_s: the program logged no painted frames"
  fi

  # The still band: speed 0 and nothing under the pointer.
  xdotool mousemove $((sx + 259)) $((sy + 5))
  sleep 2
  measure "$seconds"
  echo "live_cpu_still_pct $(awk -v a="$cpu_program" -v b="$cpu_server" 'BEGIN { printf "%.2f", a + b }') %"
  [ -n "$fps" ] && echo "frames_per_s_still $fps frames/s"
  kill "$program_pid" 2>/dev/null; wait "$program_pid" 2>/dev/null; program_pid=
else
  for name in live_cpu_pct frames_per_s live_cpu_still_pct; do echo "unmeasured $name: $why"; done
fi

# Minimised, in a run without the paint log (its timer would be a wake-up of its own).
if start_program; then
  xdotool windowminimize --sync "$window" 2>/dev/null
  sleep 2
  background=10
  s0=$(switches "$program_pid"); t0=$(ticks "$program_pid")
  sleep "$background"
  s1=$(switches "$program_pid"); t1=$(ticks "$program_pid")
  echo "background_wakeups_per_s $(awk -v n=$((s1 - s0)) -v s="$background" 'BEGIN { printf "%.1f", n / s }') /s"
  echo "live_cpu_background_pct $(percent $((t1 - t0)) "$background") %"
else
  echo "unmeasured background_wakeups_per_s: $why"
fi
