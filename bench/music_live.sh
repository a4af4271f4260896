#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the music costs the live program with nothing moving: the program on a display from
# bench/with_display.sh, its sound on a private sound server with a null sink (the reader's own
# sound is left alone), the pointer in the stage's still band, the music playing. Read from
# outside through /proc over one window:
#
#   bench/music_live.sh PROGRAM DISC [SECONDS]      (default 10 s)
#
# Prints "music_wakeups_per_s" (context switches of the user-interface thread per second,
# voluntary or not: each is one wake-up) and "music_cpu_pct" (the whole program, every
# thread, % of one core). A figure that cannot be measured is printed as "unmeasured <name>: <why>".
set -u
export LC_ALL=C
program=${1:?program}
disc=${2:?disc}
seconds=${3:-10}
unmeasured() { for name in music_wakeups_per_s music_cpu_pct; do echo "unmeasured $name: $1"; done; exit 0; }
[ -n "${DISPLAY:-}" ] || unmeasured "no display (run under bench/with_display.sh)"
for tool in pulseaudio pactl xdotool; do
  command -v "$tool" >/dev/null 2>&1 || unmeasured "$tool is not installed (run bench/setup)"
done

work=$(mktemp -d)
program_pid=
pulse_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

HOME=$work XDG_RUNTIME_DIR=$work pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
  --use-pid-file=no -L module-null-sink -L "module-native-protocol-unix socket=$work/native" \
  >"$work/pulse.log" 2>&1 &
pulse_pid=$!
export PULSE_SERVER=unix:$work/native
for _ in $(seq 100); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
pactl info >/dev/null 2>&1 || unmeasured "the private sound server did not start: $(tail -1 "$work/pulse.log")"

# Context switches of one thread, voluntary or not.
switches() { awk '/ctxt_switches/ { n += $2 } END { print n + 0 }' "$1/status"; }
# Nanoseconds on a processor of each thread of a process, "tid ns" lines (finer than the
# clock ticks of /proc/PID/stat, whose 10 ms would be a third of the goal over 10 s).
oncpu() { for t in "$1"/task/*; do echo "${t##*/} $(cut -d' ' -f1 "$t/schedstat" 2>/dev/null)"; done | sort; }

# The program, its splash clicked away, the main window in front.
QT_QPA_PLATFORM=xcb "$program" "$disc" >"$work/program.log" 2>&1 &
program_pid=$!
splash=
for _ in $(seq 200); do
  splash=$(xdotool search --onlyvisible --name "^Loading" 2>/dev/null | head -1)
  [ -n "$splash" ] && break
  sleep 0.05
done
[ -n "$splash" ] || unmeasured "the splash never showed: $(tail -1 "$work/program.log")"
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
[ -n "$window" ] && [ "$X" -ge 0 ] || unmeasured "the main window never came on screen"
xdotool windowactivate --sync "$window" 2>/dev/null
# The still band of the stage: speed 0 and nothing under the pointer.
xdotool mousemove $((X + 121 + 259)) $((Y + 5))
# The music starts a second after the menu is in front; the movie module loads two seconds in.
sleep 4
[ -n "$(pactl list short sink-inputs 2>/dev/null)" ] || unmeasured "no music reached the sound server"

process=/proc/$program_pid
ui=$process/task/$program_pid
s0=$(switches "$ui")
oncpu "$process" >"$work/cpu0"
sleep "$seconds"
s1=$(switches "$ui")
oncpu "$process" >"$work/cpu1"
[ -n "$(pactl list short sink-inputs 2>/dev/null)" ] || unmeasured "the music stopped during the window"
echo "music_wakeups_per_s $(awk -v n=$((s1 - s0)) -v s="$seconds" 'BEGIN { printf "%.1f", n / s }') /s"
# The threads there at both ends (one that began or ended within the window is left out: the
# program's threads live for the whole run once the menu is up).
cpu=$(join "$work/cpu0" "$work/cpu1" | awk -v s="$seconds" '{ ns += $3 - $2 } END { printf "%.2f", ns / 1e7 / s }')
echo "music_cpu_pct $cpu %"
