#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The shelf of 500 disc images, on a display from bench/with_display.sh: the sample disc's
# image under 500 names in ~/Discs of a home of its own, the program started there (no disc),
# its cache empty. The program (VOKT_SHELF_LOG) says when its first screen was painted and when
# every picture was, from its exec, with its peak resident memory, and closes.
#
#   bench/shelf.sh PROGRAM DISC [RUNS]      (default 3 runs, each with an empty cache)
#
# Prints the medians "shelf_first_screen_ms", "shelf_all_pictures_ms" and "shelf_peak_rss_mb",
# and "shelf_all_pictures_cached_ms", the same with the cache of a run before.
set -u
program=$(realpath "${1:?program}")
disc=${2:?disc}
runs=${3:-3}
command -v xorriso >/dev/null 2>&1 || { echo "unmeasured shelf_first_screen_ms: xorriso is not installed (run scripts/setup)"; exit 0; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
home=$work/home
mkdir -p "$home/Discs" "$home/config" "$home/state"
xorriso -as mkisofs -quiet -J -R -o "$work/sample.iso" "$disc" 2>/dev/null ||
  { echo "unmeasured shelf_first_screen_ms: xorriso could not make the image"; exit 0; }
for i in $(seq -w 1 500); do ln "$work/sample.iso" "$home/Discs/issue-$i.iso"; done
cat "$work/sample.iso" >/dev/null

one() {  # one run; prints the program's lines
  (cd "$home" && HOME=$home XDG_CONFIG_HOME=$home/config XDG_STATE_HOME=$home/state XDG_CACHE_HOME=$home/cache \
    VOKT_SHELF_LOG=$(date +%s%3N) timeout 60 "$program" 2>/dev/null)
}
first=() all=() rss=() cached=()
for run in $(seq "$runs"); do
  rm -rf "$home/cache"
  out=$(one)
  grep -q '^shelf_discs 500$' <<<"$out" || { echo "shelf: run $run dropped: ${out:-the program printed nothing}" >&2; continue; }
  first+=("$(awk '/^shelf_first_screen_ms /{print $2}' <<<"$out")")
  all+=("$(awk '/^shelf_all_pictures_ms /{print $2}' <<<"$out")")
  rss+=("$(awk '/^shelf_peak_rss_mb /{print $2}' <<<"$out")")
  out=$(one)  # again, on the cache the run left
  cached+=("$(awk '/^shelf_all_pictures_ms /{print $2}' <<<"$out")")
  sleep 0.5
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
if [ ${#first[@]} -eq 0 ]; then
  echo "unmeasured shelf_first_screen_ms: no run showed the shelf's 500 discs"
  exit 0
fi
echo "shelf_first_screen_ms $(median "${first[@]}") ms"
echo "shelf_all_pictures_ms $(median "${all[@]}") ms"
echo "shelf_peak_rss_mb $(median "${rss[@]}") MB"
echo "shelf_all_pictures_cached_ms $(median "${cached[@]}") ms"
