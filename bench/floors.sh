#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What presenting the stage costs against a floor, on a display from bench/with_display.sh:
# the live menu and a floor program (bench/floor/) in turns, three rounds each, each round a
# fresh start measured over the same number of seconds with the pointer on the same path over
# the stage (one xdotool process per round; bench/floor/common.sh). CPU is the program's plus
# the X server's (XVFB_PID), from /proc. A figure that means the same on any machine is the
# ratio of the two in one run.
#
#   bench/floors.sh MODE PROGRAM FLOORS DISC [SECONDS]     (default 15 s a round)
#
# MODE and what it prints ("name value unit"):
#   1x          floor_boxes against the menu as it starts:
#               live_cpu_per_floor (mean of the menu's rounds over the floor's), with
#               live_cpu_per_floor_min/_max (round by round), floors_menu_cpu_pct and
#               floor_boxes_cpu_pct; then, in the first round of each, the screen check
#               screen_moving_menu_pct / screen_moving_floor_pct (share of the stage's pixels
#               that differ between two looks 100 ms apart with the row drifting: both must
#               show moving thumbnails, or the ratio is not printed) and the frames:
#               frames_shown_per_s, frame_interval_p99_ms (the menu), floor_frames_shown_per_s,
#               floor_frame_interval_p99_ms (the floor on the same path).
#   scaled      floor_boxes_scaled (factor 2) against "PROGRAM DISC --scale 2": scaled_cpu_per_floor,
#               scaled_menu_cpu_pct, floor_scaled_cpu_pct (the display must hold 1278 x 964).
#   fullscreen  "floor_boxes --fullscreen" against "PROGRAM DISC --fullscreen":
#               fullscreen_cpu_per_floor, fullscreen_menu_cpu_pct, floor_fullscreen_cpu_pct.
#
# Frames: Xvfb has no vertical refresh. The menu paces its frames on its own 60 Hz frame timer
# (16,667 us), the floor on a 16,667 us cadence of the monotonic clock; a frame is "shown" when
# the X server carries out its puts, which the screen probe sees as damage to the screen over
# the row's band of the stage (the DAMAGE extension; bursts closer than 4 ms are one frame). Gaps of more than
# 100 ms are the pointer crossing the still band, where nothing moves and nothing is put, on
# the floor as on the menu: they are left out, so the figures are frames a second and the 99th
# percentile of the interval while the row moves.
set -u
mode=${1:?mode}
program=${2:?program}
floors=${3:?floor folder}
disc=${4:?disc}
seconds=${5:-15}
probe=${SCREEN_PROBE:-$(dirname "$floors")/screen_probe}
xserver=${XVFB_PID:?run under bench/with_display.sh}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=floor/common.sh
. "$here/floor/common.sh"

case "$mode" in
  1x) prefix=live; menu_args=(); floor=(floor_boxes "$floors/floor_boxes" "$disc"); menu_name=floors_menu_cpu_pct
    floor_name=floor_boxes_cpu_pct ;;
  scaled) prefix=scaled; menu_args=(--scale 2); floor=(floor_boxes_scaled "$floors/floor_boxes_scaled" "$disc" --scale 2)
    menu_name=scaled_menu_cpu_pct floor_name=floor_scaled_cpu_pct ;;
  fullscreen) prefix=fullscreen; menu_args=(--fullscreen); floor=(floor_boxes "$floors/floor_boxes" "$disc" --fullscreen)
    menu_name=fullscreen_menu_cpu_pct floor_name=floor_fullscreen_cpu_pct ;;
  *) echo "floors.sh: MODE is 1x, scaled or fullscreen" >&2; exit 2 ;;
esac
ratio=${prefix}_cpu_per_floor
command -v xdotool >/dev/null 2>&1 || { echo "unmeasured $ratio: xdotool is not installed (run bench/setup)"; exit 0; }

work=$(mktemp -d)
program_pid=
mover_pid=
cleanup() {
  stop_wander
  stop_program
  rm -rf "$work"
}
trap cleanup EXIT

# Program and X server over a window of $1 seconds, as % of one core: sets cpu.
measure() {
  local t0 t1
  t0=$(ticks_of "$program_pid" "$xserver")
  sleep "$1"
  t1=$(ticks_of "$program_pid" "$xserver")
  cpu=$(percent $((t1 - t0)) "$1")
}

# The screen check and the frames, in the first round of each ($1: menu or floor).
checks() {
  local kind=$1 out
  # The row drifting at full speed to the left.
  stop_wander
  xdotool mousemove $((sx + factor * 20)) $((sy + factor * 100))
  sleep 0.5
  out=$("$probe" --moving $sx $sy $((518 * factor)) $((440 * factor)) 2>&1) || out=
  moving[$kind]=$(echo "$out" | awk '/^moving_pct / { print $2 }')
  if [ "$mode" = 1x ]; then
    wander 12
    sleep 0.5
    # The row's band: the thumbnails stay 50 pixels clear of the stage's bottom, where the
    # menu's adverts reach in.
    frames[$kind]=$("$probe" --frames $sx $sy $((518 * factor)) $((400 * factor)) 10 2>&1)
    stop_wander
  fi
}

declare -A moving frames
menu_cpu=()
floor_cpu=()
for round in 1 2 3; do
  if start_menu "$work/menu.log" "$program" "$disc" "${menu_args[@]}"; then
    wander $((seconds + 3))
    sleep 1
    measure "$seconds"
    menu_cpu+=("$cpu")
    [ "$round" = 1 ] && checks menu
    stop_wander
  else
    echo "unmeasured $ratio: the menu: $why"
    exit 0
  fi
  stop_program
  if start_floor "$work/floor.log" "${floor[@]}"; then
    wander $((seconds + 3))
    sleep 1
    measure "$seconds"
    floor_cpu+=("$cpu")
    [ "$round" = 1 ] && checks floor
    stop_wander
  else
    echo "unmeasured $ratio: the floor: $why"
    exit 0
  fi
  stop_program
done

echo "$menu_name $(mean "${menu_cpu[@]}") %"
echo "$floor_name $(mean "${floor_cpu[@]}") %"
for kind in menu floor; do
  [ -n "${moving[$kind]:-}" ] && echo "screen_moving_${kind}_${prefix}_pct ${moving[$kind]} %"
done
still=
for kind in menu floor; do
  awk -v v="${moving[$kind]:-0}" 'BEGIN { exit !(v >= 1) }' || still="${still:+$still, }the $kind"
done
if [ -n "$still" ]; then
  echo "unmeasured $ratio: $still showed no moving thumbnails on the screen"
else
  m=$(mean "${menu_cpu[@]}")
  f=$(mean "${floor_cpu[@]}")
  awk -v m="$m" -v f="$f" -v name="$ratio" 'BEGIN { if (f > 0) printf "%s %.2f x\n", name, m / f }'
  for i in 0 1 2; do echo "${menu_cpu[$i]} ${floor_cpu[$i]}"; done |
    awk -v name="$ratio" '$2 > 0 { r = $1 / $2; if (n == 0 || r < lo) lo = r; if (n == 0 || r > hi) hi = r; n++ }
      END { if (n) { printf "%s_min %.2f x\n%s_max %.2f x\n", name, lo, name, hi } }'
fi
if [ "$mode" = 1x ]; then
  echo "${frames[menu]:-}" | awk '/^frames_shown_per_s |^frame_interval_p99_ms / { print }'
  echo "${frames[floor]:-}" | awk '/^frames_shown_per_s |^frame_interval_p99_ms / { print "floor_" $0 }'
  echo "${frames[menu]:-}" | grep -q '^frames_shown_per_s ' ||
    echo "unmeasured frames_shown_per_s: $(echo "${frames[menu]:-the probe printed nothing}" | tail -1)"
fi
