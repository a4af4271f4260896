#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Redraws the pictures the program carries with its settings and credits dialogs.

    tools/make_dialog_pictures.py            # into src/dialogs/pictures/

They are compiled into the program as resources. Every random choice comes from a fixed seed,
so a rebuild gives the same pictures. Needs what tools/setup-generator.sh installs.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from discgen import dialogs  # noqa: E402


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(os.path.dirname(here), "src", "dialogs", "pictures")
    dialogs.build(out)
    print("done: %s" % out)


if __name__ == "__main__":
    main()
