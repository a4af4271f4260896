#!/bin/bash
# Start-up time: from process start to the first stage frame, files in the page cache, under
# a virtual display. Prints "startup_process_to_first_frame_median <ms> ms" over several runs;
# prints nothing when Xvfb is not installed.
#
#   bench/startup.sh PROGRAM DISC [RUNS]
set -u
program=${1:?program}
disc=${2:?disc}
runs=${3:-9}
command -v Xvfb >/dev/null 2>&1 || { echo "startup: Xvfb is not installed, skipped" >&2; exit 0; }

display=
for n in $(seq 121 150); do
  if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "startup: no free display" >&2; exit 0; }
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null; wait 2>/dev/null' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

cat $(find "$disc" -type f) >/dev/null
times=()
for _ in $(seq "$runs"); do
  start=${EPOCHREALTIME/./}000
  line=$(DISPLAY=$display QT_QPA_PLATFORM=xcb VOKT_EXIT_AFTER_FIRST_FRAME=1 "$program" "$disc" 2>/dev/null)
  [[ "$line" == first_frame_epoch_ns* ]] || continue
  sleep 0.3  # let the X server settle after the last run
  times+=($(( (${line##* } - start) / 1000 )))
done
[ ${#times[@]} -gt 0 ] || { echo "startup: the program showed no frame" >&2; exit 0; }
[ -n "${VOKT_BENCH_VERBOSE:-}" ] && echo "startup runs (us): ${times[*]}" >&2
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
awk -v us="$median" 'BEGIN { printf "startup_process_to_first_frame_median %.1f ms\n", us / 1000 }'
