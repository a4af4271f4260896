#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up as a reader sees it, on a display from bench/with_display.sh, files in the page
# cache: the screen probe starts the program, watches the screen for the first splash pixel,
# clicks the splash as soon as it shows and watches for the first stage pixel.
#
#   bench/startup.sh PROBE PROGRAM DISC [RUNS]      (default 10 runs)
#
# Prints the medians "startup_visible_ms" (exec to the first splash pixel) and
# "startup_stage_visible_ms" (the click to the first stage pixel); every run that shows
# nothing is reported with the probe's reason, and a figure no run gave is "unmeasured".
set -u
probe=${1:?probe}
program=${2:?program}
disc=${3:?disc}
runs=${4:-10}

cat $(find "$disc" -type f) >/dev/null
splash=()
stage=()
for run in $(seq "$runs"); do
  out=$("$probe" "$program" "$disc" 2>&1)
  line=$(grep '^splash_visible_us ' <<<"$out") && splash+=("${line##* }")
  line=$(grep '^stage_visible_us ' <<<"$out") && stage+=("${line##* }")
  grep -q '^stage_visible_us ' <<<"$out" || echo "startup: run $run dropped: ${out:-the probe printed nothing}" >&2
  sleep 0.5  # let the X server and the window manager settle after the last run
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)] / 1000}'; }
[ -n "${VOKT_BENCH_VERBOSE:-}" ] && echo "startup runs (us): splash ${splash[*]}; stage ${stage[*]}" >&2
if [ ${#splash[@]} -gt 0 ]; then echo "startup_visible_ms $(median "${splash[@]}") ms"; else echo "unmeasured startup_visible_ms: no run showed a splash pixel"; fi
if [ ${#stage[@]} -gt 0 ]; then echo "startup_stage_visible_ms $(median "${stage[@]}") ms"; else echo "unmeasured startup_stage_visible_ms: no run showed a stage pixel after the click"; fi
