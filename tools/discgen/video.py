# SPDX-License-Identifier: GPL-3.0-or-later
"""The issue's movies: scenes rendered frame by frame and encoded by ffmpeg in the codecs of
the period (Cinepak and Video 1 in AVI, MPEG-1 with layer II sound)."""

import os
import subprocess
import tempfile

import numpy as np

from . import audio, scenes

W, H = 320, 240

# name, scene, seconds, fps, codec, sound style, extra scene arguments
MOVIES = [
    ("starfall.avi", "space", 4, 12, "cinepak", "space", {}),
    ("apex.avi", "nightrace", 3, 10, "msvideo1", "race", {}),
    ("ashen.mpg", "dungeon", 4, 25, "mpeg1", "dark", {}),
    ("hollow.mpg", "underwater", 4, 25, "mpeg1", "water", {}),
    ("lantern.avi", "studio", 4, 12, "cinepak", "talk", {"name": "WREN ALDER", "role": "Co-founder, Lantern Works"}),
]

COMMON = ["-hide_banner", "-loglevel", "error", "-y", "-threads", "1"]
# The MPEG-1 encoder's motion search and the scaler feeding it take a different path for each
# set of vector instructions, and the movies come out different on different processors.
# Plain C code everywhere gives the same bytes on every machine. The AVI codecs have no such
# paths (and their one conversion, to rgb555, is the same from SSE2 on), so they keep theirs.
PORTABLE = ["-cpuflags", "0"]
EXACT = ["-fflags", "+bitexact", "-flags:v", "+bitexact", "-flags:a", "+bitexact", "-map_metadata", "-1"]


def encode(path, scene, seconds, fps, codec, style, kw, seed):
    n = seconds * fps
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "sound.wav")
        sr = 22050
        audio.write_wav(wav, audio.jingle(seconds, sr, seed, style), sr, 16)
        if codec == "cinepak":
            vargs = ["-c:v", "cinepak", "-pix_fmt", "rgb24", "-q:v", "12"]
            aargs = ["-c:a", "pcm_u8", "-ar", "11025", "-ac", "1"]
            fmt = ["-f", "avi"]
        elif codec == "msvideo1":
            vargs = ["-c:v", "msvideo1", "-pix_fmt", "rgb555le", "-q:v", "25"]
            aargs = ["-c:a", "pcm_u8", "-ar", "11025", "-ac", "1"]
            fmt = ["-f", "avi"]
        else:
            vargs = ["-c:v", "mpeg1video", "-b:v", "250k", "-g", "12", "-bf", "0"]
            aargs = ["-c:a", "mp2", "-b:a", "64k", "-ar", "44100", "-ac", "1"]
            fmt = ["-f", "mpeg"]
        common = COMMON + (PORTABLE if codec == "mpeg1" else [])
        cmd = (["ffmpeg"] + common + ["-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "%dx%d" % (W, H), "-r", str(fps),
                                      "-i", "-", "-i", wav] + vargs + aargs + EXACT + ["-shortest"] + fmt + [path])
        proc = subprocess.Popen(cmd, stdin=subprocess.PIPE)
        for i in range(n):
            t = i / max(1, n - 1)
            img = scenes.render(scene, W, H, seed, t, **kw)
            proc.stdin.write(np.asarray(img, dtype=np.uint8).tobytes())
        proc.stdin.close()
        if proc.wait() != 0:
            raise SystemExit("ffmpeg failed on %s" % path)


def build(root):
    d = os.path.join(root, "Database", "Video")
    os.makedirs(d, exist_ok=True)
    for i, (name, scene, secs, fps, codec, style, kw) in enumerate(MOVIES):
        encode(os.path.join(d, name), scene, secs, fps, codec, style, kw, 300 + i)
