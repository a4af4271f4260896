#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The editors' commands, end to end as an editor pays for them: from process start to exit,
# files in the page cache, no display. Prints "check_ms <ms> ms" and "proof_ms <ms> ms", the
# median over several runs.
#
#   bench/editor_commands.sh PROGRAM DISC [RUNS]
set -eu
program=${1:?program}
disc=${2:?disc}
runs=${3:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat $(find "$disc" -type f) >/dev/null

median_ms() {  # name, then the command
  local name=$1 times=() start
  shift
  for _ in $(seq "$runs"); do
    start=${EPOCHREALTIME/./}
    "$@" >/dev/null 2>&1 || [ $? -eq 1 ]  # 1: the disc has problems, still a full run
    times+=($(( ${EPOCHREALTIME/./} - start )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk -v name="$name" '{ t[NR] = $1 } END { printf "%s %.1f ms\n", name, t[int((NR + 1) / 2)] / 1000 }'
}

median_ms check_ms "$program" --check "$disc"
median_ms proof_ms "$program" --proof "$work/proof.html" "$disc"
