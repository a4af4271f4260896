#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The music's figures on a private sound server with a null sink, on its own socket (the
# reader's own sound is left alone):
#
#   bench/music.sh MUSIC_BENCH [SECONDS]
#
# Prints "music_resume_ms", "music_player_cpu_pct" (over SECONDS of music, default 10) and
# "music_position_error_ms"; prints nothing and exits 0 when PulseAudio is not installed.
set -u
bench=${1:?music_bench}
seconds=${2:-10}

if ! command -v pulseaudio >/dev/null 2>&1; then
  echo "music: pulseaudio is not installed, skipped" >&2
  exit 0
fi
pulse=$(mktemp -d)
HOME=$pulse XDG_RUNTIME_DIR=$pulse pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
  --use-pid-file=no -L module-null-sink -L "module-native-protocol-unix socket=$pulse/native" \
  >"$pulse/log" 2>&1 &
pulse_pid=$!
trap 'kill "$pulse_pid" 2>/dev/null; wait "$pulse_pid" 2>/dev/null; rm -rf "$pulse"' EXIT
export PULSE_SERVER=unix:$pulse/native
for _ in $(seq 100); do
  [ -S "$pulse/native" ] && break
  sleep 0.1
done
"$bench" "$seconds" 2> >(grep -v '^QStandardPaths' >&2)
