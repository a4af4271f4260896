#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The live menu under a Wayland compositor against floor_wayland (bench/floor/), on a display
# from bench/with_display.sh: weston is started here with its X11 backend, its output a window
# of the menu's size (639 x 482) on that display, and its kiosk shell, which shows each window
# over the whole output (weston's headless backend has no seat: the menu would never become
# active there), with the pixman renderer (its GL one would draw on the processor, through
# llvmpipe, at many times the cost). The pointer moves over weston's window on the X display
# (xdotool), which weston hands on to its clients as the Wayland pointer; the path is that of
# bench/floors.sh. Weston's X11 backend moves its pointer by the X pointer's steps, not to its
# place, so the pointer is first walked to the output's far corner and back to its top left,
# where weston's pointer stops at (0, 0): from there the two agree.
#
#   bench/wayland.sh PROGRAM FLOORS DISC [SECONDS]     (default 15 s a round)
#
# Three rounds each, in turns. CPU is the program's plus weston's plus the X server's (XVFB_PID,
# where weston's output goes), from /proc. Prints "name value unit" lines:
#   wayland_menu_cpu_pct, floor_wayland_cpu_pct, wayland_cpu_per_floor (with _min and _max, round
#       by round)  the pointer wandering over the stage, % of one core, and the ratio
#   wayland_still_ticks_per_s, wayland_still_cpu_pct   the pointer in the still band, where
#       nothing moves: stage frames ticked per second (the menu's VOKT_FRAME_LOG) and CPU
#   screen_moving_menu_wayland_pct, screen_moving_floor_wayland_pct   the screen check of
#       bench/floors.sh on weston's output, in the first round of each: without moving
#       thumbnails on both, the ratio is not printed
set -u
program=${1:?program}
floors=${2:?floor folder}
disc=${3:?disc}
seconds=${4:-15}
xserver=${XVFB_PID:?run under bench/with_display.sh}
probe=${SCREEN_PROBE:-$(dirname "$floors")/screen_probe}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=floor/common.sh
. "$here/floor/common.sh"
names=(wayland_cpu_per_floor wayland_still_ticks_per_s)
unmeasured() {
  local n
  for n in "${names[@]}"; do echo "unmeasured $n: $1"; done
  exit 0
}
for tool in weston xdotool xwininfo; do
  command -v "$tool" >/dev/null 2>&1 || unmeasured "$tool is not installed (run bench/setup)"
done
[ -x "$floors/floor_wayland" ] || unmeasured "floor_wayland was not built (wayland-client, wayland-protocols)"

work=$(mktemp -d)
program_pid=
mover_pid=
weston_pid=
cleanup() {
  stop_wander
  stop_program
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export WAYLAND_DISPLAY=vokt-bench
weston --backend=x11-backend.so --shell=kiosk-shell.so --width=639 --height=482 --socket="$WAYLAND_DISPLAY" \
  --use-pixman --idle-time=0 --no-config >"$work/weston.log" 2>&1 &
weston_pid=$!
# weston's output on the X display: its window's top left (wx, wy).
geometry=
for _ in $(seq 200); do
  geometry=$(xwininfo -root -tree 2>/dev/null | grep '"Weston Compositor' | head -1 | awk '{ print $NF }')
  [ -n "$geometry" ] && [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break
  sleep 0.05
done
[ -n "$geometry" ] || unmeasured "weston did not start: $(tail -2 "$work/weston.log")"
wx=$(echo "$geometry" | cut -d+ -f2)
wy=$(echo "$geometry" | cut -d+ -f3)
factor=1
sx=$((wx + 121))
sy=$wy

home_pointer() {
  walk_to $((wx + 638)) $((wy + 481))
  walk_to "$wx" "$wy"
}

# From the menu's once-a-second log: "<stage frames painted> <microseconds> <frames ticked>".
logged() { grep '^stage_paints ' "$work/menu.log" | tail -1 | cut -d' ' -f2-4; }

# The menu with its frame log; its splash clicked away once it has had time to show, again
# after 4 s while the stage has painted nothing.
start_wayland_menu() {
  program_pid=
  env QT_QPA_PLATFORM=wayland VOKT_FRAME_LOG=1 "$program" "$disc" >"$work/menu.log" 2>&1 &
  program_pid=$!
  local painted=0
  home_pointer
  for attempt in 1 2 3; do
    sleep 2
    # On the splash, where the main window that takes its place has only the still band of
    # the stage: a click that reaches the main window opens nothing there.
    walk_to $((sx + 259)) $((sy + 5))
    xdotool click 1
    for _ in $(seq 40); do
      sleep 0.1
      painted=$(logged | cut -d' ' -f1)
      [ "${painted:-0}" -gt 0 ] && break 2
    done
  done
  [ "${painted:-0}" -gt 0 ] || { why="the stage never painted: $(tail -3 "$work/menu.log")"; return 1; }
  # The movie module loads two seconds into the menu: what is measured comes after it.
  sleep 3
}

start_wayland_floor() {
  program_pid=
  "$floors/floor_wayland" "$disc" >"$work/floor.log" 2>&1 &
  program_pid=$!
  for _ in $(seq 100); do
    grep -q '^stage ' "$work/floor.log" && break
    sleep 0.05
  done
  grep -q '^stage ' "$work/floor.log" || { why="the floor never showed: $(tail -3 "$work/floor.log")"; return 1; }
  home_pointer
  sleep 1
}

measure() {
  local t0 t1
  t0=$(ticks_of "$program_pid" "$weston_pid" "$xserver")
  sleep "$1"
  t1=$(ticks_of "$program_pid" "$weston_pid" "$xserver")
  cpu=$(percent $((t1 - t0)) "$1")
}

# The row drifting at full speed to the left: the share of the stage's pixels that change.
moving_share() {
  walk_to $((sx + 20)) $((sy + 100))
  sleep 0.5
  "$probe" --moving "$sx" "$sy" 518 440 2>/dev/null | awk '/^moving_pct / { print $2 }'
}

menu_cpu=()
floor_cpu=()
still_ticks=
moving_menu=
moving_floor=
for round in 1 2 3; do
  start_wayland_menu || unmeasured "the menu: $why"
  wander $((seconds + 3))
  sleep 1
  measure "$seconds"
  menu_cpu+=("$cpu")
  stop_wander
  if [ "$round" = 1 ]; then
    moving_menu=$(moving_share)
    # The still band: speed 0 and nothing under the pointer.
    walk_to $((sx + 259)) $((sy + 5))
    sleep 2
    l0=$(logged)
    measure 10
    l1=$(logged)
    still_ticks=$(echo "$l0 $l1" | awk 'NF == 6 && $5 > $2 { printf "%.1f", ($6 - $3) * 1e6 / ($5 - $2) }')
    still_cpu=$cpu
  fi
  stop_program
  start_wayland_floor || unmeasured "the floor: $why"
  wander $((seconds + 3))
  sleep 1
  measure "$seconds"
  floor_cpu+=("$cpu")
  stop_wander
  [ "$round" = 1 ] && moving_floor=$(moving_share)
  stop_program
done

echo "wayland_menu_cpu_pct $(mean "${menu_cpu[@]}") %"
echo "floor_wayland_cpu_pct $(mean "${floor_cpu[@]}") %"
[ -n "$moving_menu" ] && echo "screen_moving_menu_wayland_pct $moving_menu %"
[ -n "$moving_floor" ] && echo "screen_moving_floor_wayland_pct $moving_floor %"
if awk -v a="${moving_menu:-0}" -v b="${moving_floor:-0}" 'BEGIN { exit !(a >= 1 && b >= 1) }'; then
  awk -v m="$(mean "${menu_cpu[@]}")" -v f="$(mean "${floor_cpu[@]}")" \
    'BEGIN { if (f > 0) printf "wayland_cpu_per_floor %.2f x\n", m / f }'
  for i in 0 1 2; do echo "${menu_cpu[$i]} ${floor_cpu[$i]}"; done |
    awk '$2 > 0 { r = $1 / $2; if (n == 0 || r < lo) lo = r; if (n == 0 || r > hi) hi = r; n++ }
      END { if (n) printf "wayland_cpu_per_floor_min %.2f x\nwayland_cpu_per_floor_max %.2f x\n", lo, hi }'
else
  echo "unmeasured wayland_cpu_per_floor: the menu or the floor showed no moving thumbnails on weston's output"
fi
if [ -n "$still_ticks" ]; then
  echo "wayland_still_ticks_per_s $still_ticks /s"
  echo "wayland_still_cpu_pct $still_cpu %"
else
  echo "unmeasured wayland_still_ticks_per_s: the menu logged no frames"
fi
