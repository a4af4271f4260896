# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the scripts that set the live menu against the floor programs (bench/floors.sh,
# bench/menu_states.sh): CPU ticks from /proc, starting the menu and a floor on the display
# of bench/with_display.sh, and the one pointer path both are measured on. Sourced, not run.

hz=$(getconf CLK_TCK)
# Ticks of user plus system time of a process and all its threads (0 once it is gone); the
# command name may hold blanks, so read after the ')'.
ticks() {
  local t
  t=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | awk '{print $12 + $13}')
  echo "${t:-0}"
}
# The sum over several processes.
ticks_of() {
  local n=0 p
  for p in "$@"; do n=$((n + $(ticks "$p"))); done
  echo "$n"
}
percent() { awk -v t="$1" -v hz="$hz" -v s="$2" 'BEGIN { printf "%.2f", 100 * t / hz / s }'; }
# Context switches of every thread of a process, voluntary or not: each is one wake-up.
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { n += $2 } END { print n + 0 }'
}
# Each thread's context switches, "tid count" a line; and, from such a list taken before, the
# switches since then of the threads there now (a thread that ended meanwhile takes its count
# with it, which a plain sum would show as switches taken back).
thread_switches() {
  for f in /proc/"$1"/task/*/status; do
    awk -v t="${f%/status}" '/ctxt_switches/ { n += $2 } END { sub(".*/", "", t); print t, n + 0 }' "$f" 2>/dev/null
  done
}
switches_since() {
  thread_switches "$2" | awk 'NR == FNR { b[$1] = $2; next } { n += $2 - ($1 in b ? b[$1] : 0) } END { print n + 0 }' "$1" -
}
mean() { printf '%s\n' "$@" | awk '{ s += $1; n++ } END { if (n) printf "%.2f", s / n }'; }

# Starts the menu on X11 ($1: the log, then the command), clicks its splash away and brings the
# main window to the front. Sets program_pid, window, the stage's top left on the screen (sx, sy)
# and the factor it is shown at (factor); `why` when it fails.
start_menu() {
  local log=$1
  shift
  program_pid=
  env QT_QPA_PLATFORM=xcb "$@" >"$log" 2>&1 &
  program_pid=$!
  local splash= X Y WIDTH HEIGHT
  for _ in $(seq 200); do
    splash=$(xdotool search --onlyvisible --name "^Loading" 2>/dev/null | head -1)
    [ -n "$splash" ] && break
    sleep 0.05
  done
  [ -n "$splash" ] || { why="the splash never showed: $(tail -3 "$log")"; return 1; }
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$splash")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
  window=
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name "^Vokt: The Disc" 2>/dev/null | head -1)
    if [ -n "$window" ]; then
      eval "$(xdotool getwindowgeometry --shell "$window")"
      [ "$X" -ge 0 ] && [ "$WIDTH" -ge 639 ] && break
    fi
    sleep 0.05
  done
  [ -n "$window" ] && [ "$X" -ge 0 ] || { why="the main window never came on screen"; return 1; }
  xdotool windowactivate --sync "$window" 2>/dev/null
  # Settled at its final size (full screen comes after the hand-over).
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # The scene (639 x 482) at the largest whole factor that fits, centred; the stage at 121.
  factor=$((WIDTH / 639 < HEIGHT / 482 ? WIDTH / 639 : HEIGHT / 482))
  [ "$factor" -ge 1 ] || factor=1
  sx=$((X + (WIDTH - 639 * factor) / 2 + 121 * factor))
  sy=$((Y + (HEIGHT - 482 * factor) / 2))
  # The movie module loads once, two seconds into the menu, on a thread of its own: what is
  # measured comes after it.
  sleep 2
}

# Starts a floor program ($1: the log, $2: its window's name, then the command); sets the same.
start_floor() {
  local log=$1 name=$2
  shift 2
  program_pid=
  "$@" >"$log" 2>&1 &
  program_pid=$!
  window=
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -1)
    [ -n "$window" ] && grep -q '^stage ' "$log" && break
    sleep 0.05
  done
  [ -n "$window" ] || { why="the floor's window never showed: $(tail -3 "$log")"; return 1; }
  xdotool windowactivate --sync "$window" 2>/dev/null
  sleep 1
  local X Y WIDTH HEIGHT stage
  eval "$(xdotool getwindowgeometry --shell "$window")"
  read -r _ stage_x stage_y factor < <(grep '^stage ' "$log" | head -1)
  sx=$((X + stage_x))
  sy=$((Y + stage_y))
}

stop_program() {
  [ -n "${program_pid:-}" ] || return 0
  kill "$program_pid" 2>/dev/null
  wait "$program_pid" 2>/dev/null
  program_pid=
}

# The pointer wanders over the stage for $1 seconds in one xdotool run, in stage pixels times
# the factor from (sx, sy): X sweeps 480 pixels of the stage's width both ways (so the row
# drifts left and right at every speed, through the still band), Y 300 of its height
# (thumbnails light up); one move every 50 ms. Sets mover_pid.
wander() {
  local moves=() k x y
  walk_to $((sx + factor * 20)) $((sy + factor * 60))
  for k in $(seq 0 $(($1 * 20))); do
    x=$(((k * 9) % 960)); [ $x -gt 480 ] && x=$((960 - x))
    y=$(((k * 7) % 600)); [ $y -gt 300 ] && y=$((600 - y))
    moves+=(mousemove $((sx + factor * (20 + x))) $((sy + factor * (60 + y))) sleep 0.05)
  done
  xdotool "${moves[@]}" >/dev/null 2>&1 &
  mover_pid=$!
}

# Walks the pointer to ($1, $2) in steps of at most 8 pixels (weston's X11 backend hands its
# clients a wrong place after a long jump of the X pointer; short moves it follows exactly).
walk_to() {
  local X Y SCREEN WINDOW moves=() steps k
  eval "$(xdotool getmouselocation --shell 2>/dev/null)"
  steps=$(awk -v a=$(($1 - X)) -v b=$(($2 - Y)) 'BEGIN { a = a < 0 ? -a : a; b = b < 0 ? -b : b
    m = a > b ? a : b; printf "%d", (m + 7) / 8 }')
  for k in $(seq 1 "$steps"); do
    moves+=(mousemove $((X + ($1 - X) * k / steps)) $((Y + ($2 - Y) * k / steps)) sleep 0.005)
  done
  [ ${#moves[@]} -gt 0 ] && xdotool "${moves[@]}" >/dev/null 2>&1
  return 0
}

stop_wander() {
  [ -n "${mover_pid:-}" ] || return 0
  kill "$mover_pid" 2>/dev/null
  wait "$mover_pid" 2>/dev/null
  mover_pid=
}
