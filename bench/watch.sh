#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The watch of an editor's disc, end to end: `vokt --check --watch` on a copy of the disc.
# Prints
#   watch_idle_wakeups_per_s   context switches of all its threads per second while nothing
#                              changes (10 s, after the first report)
#   watch_check_ms             a feature file written to the new report printed, the settle
#                              time included (median over RUNS changes)
# (the menu's own reload, watch_reload_ms, is timed in process by watch_bench).
#
#   bench/watch.sh PROGRAM DISC [RUNS]
set -eu
program=${1:?program}
disc=${2:?disc}
runs=${3:-9}
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cp -r "$disc" "$work/disc"
feature="$work/disc/Database/Control/featur0.txt"
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { n += $2 } END { print n + 0 }'; }
reports() { grep -c ': no problems\|: [0-9]* problems*' "$work/out" 2>/dev/null || true; }

QT_QPA_PLATFORM=offscreen "$program" --check --watch "$work/disc" >"$work/out" 2>/dev/null &
pid=$!
for _ in $(seq 600); do [ "$(reports)" -ge 1 ] && break; sleep 0.05; done
if [ "$(reports)" -lt 1 ]; then
  echo "unmeasured watch_idle_wakeups_per_s: vokt --check --watch printed no report"
  echo "unmeasured watch_check_ms: vokt --check --watch printed no report"
  exit 0
fi
sleep 1
idle=10
s0=$(switches "$pid")
sleep "$idle"
s1=$(switches "$pid")
echo "watch_idle_wakeups_per_s $(awk -v n=$((s1 - s0)) -v s="$idle" 'BEGIN { printf "%.1f", n / s }') /s"

times=()
for n in $(seq "$runs"); do
  before=$(reports)
  start=${EPOCHREALTIME/./}
  sed -i "2s/.*/Starfall Legion $n/" "$feature"
  for _ in $(seq 2000); do [ "$(reports)" -gt "$before" ] && break; sleep 0.002; done
  times+=($(( ${EPOCHREALTIME/./} - start )))
  sleep 0.5
done
printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { printf "watch_check_ms %.1f ms\n", t[int((NR + 1) / 2)] / 1000 }'
