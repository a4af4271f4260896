#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Resident memory of the program after start-up, on the disc given and on a copy of it whose
# picture folder holds the pictures of 2,600 features (thumbnails, their lit looks, banners and
# feature pictures) though its control file still lists the disc's own count. Run headless
# (offscreen), files in the page cache; read once the splash has handed over to the stage.
#
#   bench/startup_memory.sh PROGRAM DISC [RUNS]      (default 3 runs each)
#
# Prints the medians "startup_rss_mb" (the disc), "startup_rss_mb_big_folder" (the copy) and
# their ratio "startup_rss_big_folder_ratio"; a figure no run gave is "unmeasured".
set -u
program=${1:?program}
disc=${2:?disc}
runs=${3:-3}

work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The copy: the disc's files, and every picture a feature has, once for each of 2,600 features,
# linked to the first feature's own (the program cannot tell).
big=$work/big
cp -r "$disc" "$big"
images=$(find "$big" -maxdepth 2 -ipath "$big/database/images" -type d | head -1)
count=$(tr -d '\r' <"$(find "$big" -ipath '*/engine/control/ctr.txt' | head -1)" | grep -i -A1 '^\*spritecount$' | tail -1)
first_picture=$(tr -d '\r' <"$(find "$big" -ipath '*/database/control/featur0.txt' | head -1)" | grep -i -A1 '^\*featureimage$' | tail -1)
for stem in ImageA ImageB Banner; do
  source=$(find "$images" -maxdepth 1 -iname "${stem}0.bmp" | head -1)
  [ -n "$source" ] || continue
  for n in $(seq "$count" 2599); do ln "$source" "$images/$stem$n.bmp"; done
done
source=$(find "$images" -maxdepth 1 -iname "$first_picture" | head -1)
if [ -n "$source" ]; then
  for n in $(seq 0 2599); do ln "$source" "$images/feature_picture_$n.bmp"; done
fi
cat $(find "$disc" "$big" -type f) >/dev/null

# Kilobytes resident once the stage has run a second past the splash's five.
rss_kb() {
  pid=
  VOKT_FRAME_LOG=1 QT_QPA_PLATFORM=offscreen "$program" "$1" >"$work/log" 2>&1 &
  pid=$!
  for _ in $(seq 150); do
    [ "$(grep -c '^stage_paints ' "$work/log")" -ge 6 ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ "$(grep -c '^stage_paints ' "$work/log")" -ge 6 ]; then
    awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"
  fi
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=
}
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)] / 1024}'; }

plain=()
folder=()
for _ in $(seq "$runs"); do
  v=$(rss_kb "$disc") && [ -n "$v" ] && plain+=("$v")
  v=$(rss_kb "$big") && [ -n "$v" ] && folder+=("$v")
done
[ -n "${VOKT_BENCH_VERBOSE:-}" ] && echo "startup rss (kB): disc ${plain[*]}; big folder ${folder[*]}" >&2
if [ ${#plain[@]} -gt 0 ]; then echo "startup_rss_mb $(median "${plain[@]}") MB"; else echo "unmeasured startup_rss_mb: the program did not come up on the disc"; fi
if [ ${#folder[@]} -gt 0 ]; then echo "startup_rss_mb_big_folder $(median "${folder[@]}") MB"; else echo "unmeasured startup_rss_mb_big_folder: the program did not come up on the big folder"; fi
if [ ${#plain[@]} -gt 0 ] && [ ${#folder[@]} -gt 0 ]; then
  awk -v a="$(median "${folder[@]}")" -v b="$(median "${plain[@]}")" 'BEGIN { printf "startup_rss_big_folder_ratio %.2f x\n", a / b }'
else
  echo "unmeasured startup_rss_big_folder_ratio: a figure is missing"
fi
