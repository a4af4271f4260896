#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what tools/make_disc.py needs on Debian or Ubuntu: Python with PIL and numpy,
# ffmpeg for the movies, and the fonts the pictures are lettered with.
# The screenshot script needs xvfb, xdotool and x11-apps/imagemagick as well.
set -e
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
$SUDO apt-get update
$SUDO apt-get install -y python3 python3-pil python3-numpy ffmpeg fonts-dejavu-core fonts-urw-base35 \
    xvfb xdotool imagemagick
