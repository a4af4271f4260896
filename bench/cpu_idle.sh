#!/bin/bash
# CPU use of the live program animating the stage under a virtual display, in % of one core,
# read from /proc/<pid>/stat over a fixed window after the splash has handed over.
#
#   bench/cpu_idle.sh PROGRAM DISC [SECONDS]
#
# Prints "live_cpu_animating <value> %" (the main window focused, the stage animating),
# "live_cpu_inactive <value> %" (5 s before that, nothing focused) and "stage_frames_changed
# <yes|no|unknown> -"; prints nothing and exits 0 when Xvfb or xdotool is not installed.
set -u
program=${1:?program}
disc=${2:?disc}
seconds=${3:-20}

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "cpu_idle: Xvfb is not installed, skipped" >&2
  exit 0
fi

# A display number nobody uses.
display=
for n in $(seq 91 120); do
  if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "cpu_idle: no free display" >&2; exit 0; }

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# 60 Hz is the frame rate the program takes from the screen.
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done

# Ticks of user plus system time; the command name may hold blanks, so read after the ')'.
ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }

DISPLAY=$display QT_QPA_PLATFORM=xcb "$program" "$disc" >"$work/program.log" 2>&1 &
program_pid=$!
# The splash stands for 5 s; measure the main window animating after it.
sleep 6
if ! kill -0 "$program_pid" 2>/dev/null; then
  echo "cpu_idle: the program ended early:" >&2
  cat "$work/program.log" >&2
  exit 0
fi
hz=$(getconf CLK_TCK)
percent() { awk -v t="$1" -v hz="$hz" -v s="$2" 'BEGIN { printf "%.2f", 100 * t / hz / s }'; }

# The main window is active after the splash; hand the focus to the root window, so the
# program is inactive: its frame timer must be still and only its own interval timers may
# wake it.
if ! command -v xdotool >/dev/null 2>&1; then
  echo "cpu_idle: xdotool is not installed, cannot steer the focus; skipped" >&2
  exit 0
fi
window=$(DISPLAY=$display xdotool search --onlyvisible --name "Vokt" | tail -1)
root=$(DISPLAY=$display xdotool search --maxdepth 0 --name "" 2>/dev/null | head -1)
[ -n "$root" ] && DISPLAY=$display xdotool windowfocus "$root" 2>/dev/null
sleep 0.5
idle_seconds=5
start=$(ticks "$program_pid")
sleep "$idle_seconds"
end=$(ticks "$program_pid")
inactive=$(percent $((end - start)) "$idle_seconds")

# Give the main window the focus back; the program becomes active and animates.
DISPLAY=$display xdotool windowfocus --sync "$window" 2>/dev/null
sleep 0.5
changed=unknown
if command -v import >/dev/null 2>&1; then DISPLAY=$display import -window root "$work/a.png" 2>/dev/null; fi
start=$(ticks "$program_pid")
sleep "$seconds"
end=$(ticks "$program_pid")
if [ -s "$work/a.png" ]; then
  DISPLAY=$display import -window root "$work/b.png" 2>/dev/null
  if [ -s "$work/b.png" ]; then
    if cmp -s "$work/a.png" "$work/b.png"; then changed=no; else changed=yes; fi
  fi
fi
echo "live_cpu_animating $(percent $((end - start)) "$seconds") %"
echo "live_cpu_inactive $inactive %"
echo "stage_frames_changed $changed -"
