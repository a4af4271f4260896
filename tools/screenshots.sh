#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the menu on a disc under a virtual display, drives it with xdotool and saves PNG
# screenshots of what a reader sees:
#   stage.png        the stage after the splash, thumbnails drifting
#   window.png       the whole main window at that moment
#   feature.png      a feature window called in by a press on a thumbnail
#   panel.png        the side panel with every category open
#   panel-feature.png  the main window after choosing the first Demos entry in the panel
#
# Usage: tools/screenshots.sh [disc root] [output folder] [program]
#   defaults: disc/, shots/, build/vokt
# Needs xvfb, xdotool, ffmpeg (x11grab) or ImageMagick's import, and python3 with PIL and numpy.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
disc=$(cd "${1:-$here/disc}" && pwd)
out=${2:-$here/shots}
prog=$(readlink -f "${3:-$here/build/vokt}")
mkdir -p "$out"
out=$(cd "$out" && pwd)

[ -x "$prog" ] || { echo "no program at $prog (build it first)" >&2; exit 1; }

py=/usr/bin/python3
[ -x "$py" ] || py=python3
display=:${SCREENSHOT_DISPLAY:-97}
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

(cd "$disc" && exec "$prog" "$disc") >"$out/vokt.log" 2>&1 &
app_pid=$!

# The main window is the one with the program's caption; the splash says "Loading...".
win=""
for _ in $(seq 100); do
  win=$(xdotool search --name "Vokt: The Disc" 2>/dev/null | head -1 || true)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "the main window did not appear; see $out/vokt.log" >&2; exit 1; }

# Click the splash away if it is there, else wait out its five seconds.
splash=$(xdotool search --name "Loading" 2>/dev/null | head -1 || true)
sleep 1
if [ -n "$splash" ]; then
  eval "$(xdotool getwindowgeometry --shell "$splash")"
  xdotool mousemove $((X + 320)) $((Y + 240)) click 1 || true
fi
sleep 1
for _ in $(seq 60); do
  eval "$(xdotool getwindowgeometry --shell "$win")"
  [ "$X" -ge 0 ] && break
  sleep 0.1
done
cx=$X
cy=$Y

# Client coordinates to screen coordinates.
at() { echo $((cx + $1)) $((cy + $2)); }
grab() {  # grab <file> <x> <y> <w> <h>, client coordinates
  local sx=$((cx + $2)) sy=$((cy + $3))
  if ffmpeg -hide_banner -loglevel error -y -f x11grab -video_size "$4x$5" -i "$display+$sx,$sy" \
       -frames:v 1 "$1" 2>/dev/null; then return 0; fi
  import -window root -crop "$4x$5+$sx+$sy" +repage "$1"
}

# Park the pointer over the middle of the stage, above the thumbnails: there the scroll speed
# is 0, so the row stands still for the pictures.
xdotool mousemove $(at $((121 + 259)) 30)
sleep 1.5
grab "$out/stage.png" 121 0 518 440
grab "$out/window.png" 0 0 639 482

# Find a thumbnail in the still column under the pointer: rows where the stage differs from
# the grid picture over a good stretch. Falls back to the first thumbnail's home row.
ty=$("$py" - "$out/stage.png" "$disc" <<'PY'
import sys, os
import numpy as np
from PIL import Image
shot = np.asarray(Image.open(sys.argv[1]).convert("RGB"), dtype=np.int16)
grid = None
for name in os.listdir(os.path.join(sys.argv[2], "Engine", "Images")):
    if name.lower() == "grid.bmp":
        grid = np.asarray(Image.open(os.path.join(sys.argv[2], "Engine", "Images", name)).convert("RGB"), dtype=np.int16)
if grid is None or grid.shape != shot.shape:
    print(150); sys.exit()
diff = np.abs(shot[:, 250:268] - grid[:, 250:268]).sum(axis=2).mean(axis=1) > 60
best, run, start = None, 0, 0
for y in range(80, 390):
    if diff[y]:
        if run == 0:
            start = y
        run += 1
        if run >= 50 and best is None:
            best = start + run // 2
    else:
        run = 0
print(best if best is not None else 150)
PY
)
xdotool mousemove $(at $((121 + 259)) "$ty")
sleep 0.3
xdotool click 1
sleep 6
grab "$out/feature.png" 0 0 639 482

# Open every category of the side panel, bottom header first so the others stay in place.
for y in 120 95 70 45 20; do
  xdotool mousemove $(at 40 $((80 + y + 8))) click 1
  sleep 0.4
done
sleep 0.5
grab "$out/panel.png" 0 80 121 357

# Choose the first Demos entry (its band starts at panel Y 40).
xdotool mousemove $(at 40 $((80 + 44))) click 1
sleep 5
grab "$out/panel-feature.png" 0 0 639 482

echo "screenshots in $out"
