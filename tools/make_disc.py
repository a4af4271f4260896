#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Rebuilds the sample cover disc (Engine, Database and Exes) from nothing.

    tools/make_disc.py                       # the committed sample issue into disc/
    tools/make_disc.py --features 26 --out /tmp/disc26
    tools/make_disc.py --no-movies           # quicker; leaves Database/Video empty

Every random choice comes from a fixed seed, so a rebuild gives the same bytes.
Needs python3-pil, python3-numpy, ffmpeg and the DejaVu and URW fonts
(tools/setup-generator.sh installs them).
"""

import argparse
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from discgen import audio, database, engine, video  # noqa: E402

MAX_FEATURES = 26  # the stage's thumbnail table holds 26 features and one spare record


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default=os.path.join(os.path.dirname(here), "disc"), help="disc root to (re)create")
    ap.add_argument("--features", type=int, default=len(database.FEATURES),
                    help="number of features (default: the issue's %d; at most %d)" % (len(database.FEATURES), MAX_FEATURES))
    ap.add_argument("--no-movies", action="store_true", help="skip the movies (they take the longest)")
    args = ap.parse_args()
    if not 1 <= args.features <= MAX_FEATURES:
        ap.error("--features must be 1..%d" % MAX_FEATURES)
    out = os.path.abspath(args.out)
    for sub in ("Engine", "Database", "Exes"):
        shutil.rmtree(os.path.join(out, sub), ignore_errors=True)
    os.makedirs(out, exist_ok=True)
    print("Engine pictures ...")
    placeholder = engine.build(out)
    print("music ...")
    audio.build_music(out)
    print("database (%d features) ..." % args.features)
    feats = database.build(out, args.features, placeholder)
    if args.no_movies:
        os.makedirs(os.path.join(out, "Database", "Video"), exist_ok=True)
    else:
        print("movies ...")
        video.build(out)
    print("done: %s, %d features" % (out, len(feats)))


if __name__ == "__main__":
    main()
