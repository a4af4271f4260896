#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on a virtual display of its own (1024 x 768, 24 bits, black, 60 Hz) with a
# window manager, as a reader's desktop has one; DISPLAY is set for it and XVFB_PID names the
# X server, whose CPU time is part of what a frame costs.
#
#   [SCREEN=WxH] bench/with_display.sh COMMAND [ARGS...]   another screen size (1920x1080)
set -u
for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null 2>&1 || { echo "with_display: $tool is not installed (run bench/setup)" >&2; exit 3; }
done

# The server takes the first free display number itself and writes it out once it listens:
# two runs at once never share one server (a number picked here could be taken by both).
numbered=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${SCREEN:-1024x768}x24" -br -nolisten tcp 3>"$numbered" >/dev/null 2>&1 &
xvfb_pid=$!
wm_pid=
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -f "$numbered"
}
trap cleanup EXIT
for _ in $(seq 300); do [ -s "$numbered" ] && break; sleep 0.05; done
display=:$(head -1 "$numbered" | tr -dc 0-9)
[ "$display" != : ] || { echo "with_display: Xvfb did not start" >&2; exit 3; }
export DISPLAY=$display
for _ in $(seq 300); do xprop -root >/dev/null 2>&1 && break; sleep 0.05; done
xprop -root >/dev/null 2>&1 || { echo "with_display: Xvfb did not start" >&2; exit 3; }

openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
# The manager is up once it has named itself on the root window.
for _ in $(seq 300); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
  { echo "with_display: the window manager did not start" >&2; exit 3; }

XVFB_PID=$xvfb_pid "$@"
