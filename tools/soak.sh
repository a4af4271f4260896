#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Soak test: the sanitizer build of the menu on a disc, under a virtual display with a window
# manager, driven by random input over all its windows: pointer moves, clicks (left, right,
# middle, double), wheel turns, key presses, and focus changes (to its windows and to a
# stranger's). The desktop's opener is a recording stand-in. The run fails on
#   - a sanitizer report or a crash of the program,
#   - a stage that stops changing while its row should move (checked every 1,000 events with
#     the pointer parked where the row drifts; a feature window in the way is sent out first),
#   - an opener call that is not one argument holding one plain file URL under the disc root or
#     one web or ftp address,
#   - resident memory growing more than 10 % from the end of the warm-up (the first half of the
#     events) to the end. Random input takes a few thousand events to reach every part once (the
#     first movie, the launcher, the dialogs), each of which steps memory up once; and the
#     sanitizer's allocator fills its quarantine of freed memory before it levels off. A leak
#     keeps growing through the second half.
# It prints the events, the time taken, the opener calls, the stage checks and the resident
# memory at start, after warm-up and at the end.
#
# Usage: tools/soak.sh [EVENTS] [DISC]      defaults: 30000 events, the sample disc
#   SOAK_SEED=<n>       the random sequence (default: from the clock; printed, to repeat a run)
#   SOAK_DISPLAY=:<n>   the virtual display (default: the first free one)
#   SOAK_OUT=<folder>   logs and the last screenshots (default build-asan/soak)
#   SOAK_PROGRAM=<path> another build of the program (default build-asan/vokt)
# Builds build-asan/vokt when it is missing (scripts/test --sanitize builds it too).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
events="${1:-30000}"
disc="$(cd "${2:-$here/disc}" && pwd)"
seed="${SOAK_SEED:-$(( $(date +%s) % 32768 ))}"
display="${SOAK_DISPLAY:-}"
out="${SOAK_OUT:-$here/build-asan/soak}"
prog="${SOAK_PROGRAM:-$here/build-asan/vokt}"

if [ ! -x "$prog" ]; then
  VOKT_BUILD_DIR=build-asan "$here/scripts/build" -DVOKT_SANITIZE=ON
fi
prog="$(readlink -f "$prog")"
mkdir -p "$out"
rm -f "$out"/*.log "$out"/*.png
RANDOM=$seed

# --- The recording opener ---------------------------------------------------------------------
bin="$out/bin"
mkdir -p "$bin"
cat >"$bin/xdg-open" <<'OPENER'
#!/usr/bin/env bash
# Records one line per call: the number of arguments, then each argument, tab-separated.
{ printf '%s' "$#"; for a in "$@"; do printf '\t%s' "$a"; done; printf '\n'; } >>"$SOAK_OPENER_LOG"
OPENER
chmod +x "$bin/xdg-open"
export SOAK_OPENER_LOG="$out/opener.log"
: >"$SOAK_OPENER_LOG"

# --- Display, window manager, a stranger's window ---------------------------------------------
cat >"$out/openbox.xml" <<'RC'
<?xml version="1.0" encoding="UTF-8"?>
<!-- No key or root-menu bindings: random input must reach the program, not the desktop. -->
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <keyboard/>
  <mouse>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
  </mouse>
</openbox_config>
RC
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
}
trap cleanup EXIT
# A display of its own: the one asked for, or the first free one (others may run soaks too).
if [ -n "$display" ]; then
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
  xvfb=$!
else
  : >"$out/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$out/display" >"$out/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$out/display" ] && break; sleep 0.1; done
  display=":$(tr -d '\n' <"$out/display")"
fi
pids+=($xvfb)
export DISPLAY="$display"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox --config-file "$out/openbox.xml" >"$out/openbox.log" 2>&1 &
pids+=($!)
xmessage -geometry +700+600 -buttons '' "a stranger's window" >/dev/null 2>&1 &
pids+=($!)
sleep 1

# --- The program ------------------------------------------------------------------------------
export QT_QPA_PLATFORM=xcb
unset BROWSER DEFAULT_BROWSER XDG_CURRENT_DESKTOP
export ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:quarantine_size_mb=16:log_path=$out/sanitizer"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$out/sanitizer"
(cd "$disc" && PATH="$bin:$PATH" exec "$prog" "$disc") >"$out/vokt.log" 2>&1 &
app=$!
pids+=($app)

fail() {
  # The display going away is no fault of the program's; say so rather than blame it.
  kill -0 "$xvfb" 2>/dev/null || echo "the virtual display $display was ended from outside" >&2
  echo "SOAK FAILED: $*" >&2
  grab_screen "$out/failure.png" || true
  exit 1
}
alive() { kill -0 "$app" 2>/dev/null; }
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$app/status"; }
grab_screen() { import -window root "$1" 2>/dev/null; }

main=""
for _ in $(seq 300); do
  alive || fail "the program ended while starting (see $out/vokt.log)"
  main=$(xdotool search --onlyvisible --pid "$app" --name "Vokt: The Disc" 2>/dev/null | head -1 || true)
  [ -n "$main" ] && break
  sleep 0.1
done
[ -n "$main" ] || fail "the main window did not appear"
# The splash hands over after five seconds.
sleep 6
rss_start=$(rss_kb)

# The main window's client area on screen.
origin() {
  eval "$(xdotool getwindowgeometry --shell "$main")"
  mx=$X
  my=$Y
}
origin

# The stage is 518 x 440 at (121, 0) of the main window.
stage_sum() { import -window root -crop "518x440+$((mx + 121))+$my" rgb:- 2>/dev/null | md5sum; }

# True when the stage changes within two seconds.
stage_moves() {
  local first next
  first=$(stage_sum)
  for _ in 1 2 3 4 5 6 7 8; do
    sleep 0.25
    next=$(stage_sum)
    [ "$next" != "$first" ] && return 0
  done
  return 1
}

checks=0
# Brings the menu to where its row drifts and checks that the stage changes.
checkpoint() {
  local w
  # Message boxes and dialogs first: Escape closes each. Then, in the main window, Escape
  # closes the launcher and a second one the feature window; a press on the stage (below
  # anything a thumbnail or the window reaches) closes a launcher all the same.
  for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null || true); do
    [ "$w" = "$main" ] && continue
    timeout 5 xdotool windowactivate --sync "$w" key Escape 2>/dev/null || true
    sleep 0.2
  done
  origin
  timeout 5 xdotool windowactivate --sync "$main" 2>/dev/null || true
  xdotool key Escape
  sleep 0.3
  xdotool key Escape
  sleep 0.3
  xdotool mousemove $((mx + 121 + 250)) $((my + 425)) click 1
  sleep 0.5
  # The pointer well right of the middle and above the thumbnails: the row drifts left.
  xdotool mousemove $((mx + 121 + 440)) $((my + 40))
  sleep 1
  if ! stage_moves; then
    # A feature window may stand on the stage with the row away: a press on its picture sends
    # it out and brings the row back.
    xdotool mousemove $((mx + 121 + 200)) $((my + 180)) click 1
    sleep 3
    xdotool mousemove $((mx + 121 + 440)) $((my + 40))
    sleep 1
    stage_moves || fail "the stage stopped changing after $done_events events"
  fi
  checks=$((checks + 1))
}

keys=(Return Escape space Tab BackSpace Delete Left Right Up Down Prior Next Home End F1 F2 F5 F10 a b c m q x z 1 2 shift+Tab)

# Adds one random event, as xdotool words, to `words`: within the window whose geometry is
# wx wy ww wh. (No subshell: the random sequence must run on in this shell to repeat a seed.)
add_event() {
  local r=$((RANDOM % 100))
  local x=$((wx + RANDOM % ww)) y=$((wy + RANDOM % wh))
  if [ $r -lt 35 ]; then
    words+=(mousemove $x $y)
  elif [ $r -lt 55 ]; then
    words+=(mousemove $x $y click 1)
  elif [ $r -lt 60 ]; then
    words+=(mousemove $x $y click 3)
  elif [ $r -lt 63 ]; then
    words+=(mousemove $x $y click 2)
  elif [ $r -lt 70 ]; then
    words+=(mousemove $x $y click --repeat 2 --delay 60 1)
  elif [ $r -lt 80 ]; then
    words+=(click $((4 + RANDOM % 2)))
  else
    words+=(key "${keys[$((RANDOM % ${#keys[@]}))]}")
  fi
}

# Picks the window the next events go to: mostly the main window, else any other of the
# program's windows; sometimes the focus moves first, to one of them or to the stranger's.
pick_window() {
  local windows=() w
  mapfile -t windows < <(xdotool search --onlyvisible --pid "$app" 2>/dev/null || true)
  w=$main
  if [ ${#windows[@]} -gt 1 ] && [ $((RANDOM % 4)) -eq 0 ]; then w=${windows[$((RANDOM % ${#windows[@]}))]}; fi
  if [ $((RANDOM % 5)) -eq 0 ]; then
    if [ $((RANDOM % 3)) -eq 0 ]; then
      xdotool search --onlyvisible --name "stranger" windowactivate 2>/dev/null || true
    else
      xdotool windowactivate "$w" 2>/dev/null || true
    fi
    focus_changes=$((focus_changes + 1))
  fi
  eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null || echo "X=$mx Y=$my WIDTH=639 HEIGHT=482")"
  wx=$X wy=$Y ww=$((WIDTH > 0 ? WIDTH : 1)) wh=$((HEIGHT > 0 ? HEIGHT : 1))
}

# Every opener call: one argument, a file URL under the disc root or a web or ftp address,
# with nothing in it a shell or the opener could take for more than a name.
check_opener() {
  local line count arg
  while IFS= read -r line; do
    count=${line%%$'\t'*}
    arg=${line#*$'\t'}
    [ "$count" = 1 ] || fail "the opener was given $count arguments: $line"
    case "$arg" in
      file://"$disc"/*) ;;
      http://* | https://* | ftp://*) ;;
      *) fail "the opener was given something that is no file of the disc and no address: $arg" ;;
    esac
    [[ "$arg" != *[[:space:][:cntrl:]\"]* ]] || fail "the opener was given a name with raw blanks, quotes or control characters: $arg"
    [[ "$arg" != *"/../"* && "$arg" != *"%2E%2E/"* && "$arg" != *"%2e%2e/"* ]] || fail "the opener was given a path that climbs: $arg"
  done <"$SOAK_OPENER_LOG"
}

warmup=$((events / 2))
[ "$warmup" -lt 1000 ] && warmup=$((events < 1000 ? events : 1000))
rss_warm=""
done_events=0
focus_changes=0
next_check=1000
started=$(date +%s)
while [ "$done_events" -lt "$events" ]; do
  alive || fail "the program ended after $done_events events (see $out/vokt.log)"
  pick_window
  words=()
  batch=$((events - done_events < 25 ? events - done_events : 25))
  for _ in $(seq "$batch"); do add_event; done
  timeout 60 xdotool "${words[@]}" 2>/dev/null || true
  done_events=$((done_events + batch))
  sleep 0.05
  if [ -z "$rss_warm" ] && [ "$done_events" -ge "$warmup" ]; then
    alive && rss_warm=$(rss_kb)
  fi
  if [ "$done_events" -ge "$next_check" ]; then
    alive || fail "the program ended after $done_events events (see $out/vokt.log)"
    checkpoint
    echo "  $done_events events, $(($(date +%s) - started)) s, resident $(rss_kb) kB" >&2
    next_check=$((next_check + 1000))
  fi
done
alive || fail "the program ended after $done_events events (see $out/vokt.log)"
checkpoint
rss_end=$(rss_kb)
elapsed=$(($(date +%s) - started))
check_opener
if ls "$out"/sanitizer* >/dev/null 2>&1; then fail "sanitizer report: $(ls "$out"/sanitizer*)"; fi
grab_screen "$out/end.png" || true

echo "events $done_events"
echo "seed $seed"
echo "seconds $elapsed"
echo "focus_changes $focus_changes"
echo "opener_calls $(wc -l <"$SOAK_OPENER_LOG")"
echo "stage_checks $checks"
echo "crashes 0"
echo "rss_start_kb $rss_start"
echo "rss_warm_kb $rss_warm"
echo "rss_end_kb $rss_end"
[ "$rss_end" -le $((rss_warm * 110 / 100)) ] || fail "resident memory grew from $rss_warm kB to $rss_end kB"
echo "soak passed"
