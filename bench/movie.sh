#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Plays the sample disc's movies through the player and the movie panel and prints the movie
# figures. The sound goes to the desktop's output; where there is none (a CI box), a private
# sound server with a null output stands in, so the sound's clock still leads.
#
#   bench/movie.sh <vokt_movie_bench> <folder of movies> [seconds]
set -eu
bench=$1
movies=$2
seconds=${3:-10}
server_pid=
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true; rm -rf "${pulse_dir:-}"; }
trap cleanup EXIT
if ! pactl info >/dev/null 2>&1 && command -v pulseaudio >/dev/null; then
  pulse_dir=$(mktemp -d)
  XDG_RUNTIME_DIR=$pulse_dir HOME=$pulse_dir pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    -L "module-null-sink sink_name=null" -L "module-native-protocol-unix socket=$pulse_dir/native auth-anonymous=1" \
    >/dev/null 2>&1 &
  server_pid=$!
  export PULSE_SERVER=unix:$pulse_dir/native
  for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
fi
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bench" "$movies" "$seconds" 2>/dev/null
