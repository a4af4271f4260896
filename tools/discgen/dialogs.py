# SPDX-License-Identifier: GPL-3.0-or-later
"""The pictures the program carries with its settings and credits dialogs (not disc files).

The settings dialog's strip beside its controls, the credits picture shown when the disc's own
credits.bmp cannot be read, the hidden credits, and the music credits. The hot areas of the
dialogs lie over the plates drawn here, at the dialogs' own coordinates.
"""

import os

import numpy as np
from PIL import ImageDraw

from . import art, engine

AMBER = engine.AMBER
ORANGE = engine.ORANGE


def _plate(img, x, y, w, h, line1, line2, hot=True):
    """A raised orange plate with two lines of lettering: the place a hot area covers."""
    a = np.asarray(img, dtype=np.float64).copy()
    stops = [(0, (255, 190, 80)), (0.5, (230, 110, 0)), (1, (130, 50, 0))] if hot else \
        [(0, (150, 160, 190)), (0.5, (90, 100, 130)), (1, (40, 46, 70))]
    a[y:y + h, x:x + w] = art.vgradient(w, h, stops)
    art.bevel(a, x, y, x + w, y + h, width=2)
    img.paste(art.to_image(a))
    d = ImageDraw.Draw(img)
    ink = (30, 10, 0) if hot else (10, 14, 30)
    big = max(10, min(16, h // 3))
    d.text((x + w // 2, y + h // 2 - big // 2 - 1), line1, font=art.font("helv-bold", big), fill=ink, anchor="mm")
    d.text((x + w // 2, y + h // 2 + big // 2 + 2), line2, font=art.font("narrow", big - 1), fill=ink, anchor="mm")


def settings_strip(rng):
    """101 x 187: a steel strip with the logo standing on its end and a speaker grille."""
    w, h = 101, 187
    arr = engine._metal(w, h, rng, horizontal=False)
    art.bevel(arr, 0, 0, w, h, width=3)
    engine._well(arr, 10, 10, w - 10, 120)
    # The grille: rows of holes in a sunk plate.
    engine._well(arr, 10, 130, w - 10, h - 10, top=(30, 32, 40), bottom=(50, 54, 64))
    img = art.to_image(arr)
    d = ImageDraw.Draw(img)
    for y in range(138, h - 14, 7):
        for x in range(17, w - 14, 7):
            d.ellipse([x - 2, y - 2, x + 2, y + 2], fill=(8, 8, 12))
    art.starfield(img, rng, 60, region=(10, 10, w - 10, 120))
    art.chrome_text(img, (w // 2, 48), "TESSALY", art.font("gothic", 19), anchor="mm", glow=(255, 90, 0))
    d = ImageDraw.Draw(img)
    d.text((w // 2, 74), "DISC", font=art.font("helv-bold", 16), fill=AMBER, anchor="mm")
    d.text((w // 2, 96), "SET-UP", font=art.font("narrow", 13), fill=(150, 170, 220), anchor="mm")
    return img


def fallback_credits(rng):
    """320 x 240: the disc's credits picture, for when the disc's own file cannot be read."""
    return engine.credits(rng)


def hidden_credits(rng):
    """320 x 240: the crew behind the crew, revealed by a right or middle press on the first plate."""
    w, h = 320, 240
    arr = art.vgradient(w, h, [(0, (40, 6, 30)), (0.6, (14, 4, 40)), (1, (2, 2, 12))])
    arr += art.noise_field(w, h, rng, 4, 3)[:, :, None] * np.array([20, 6, 26])
    img = art.to_image(art.scanlines(arr, 2, 0.15))
    art.starfield(img, rng, 120)
    art.chrome_text(img, (14, 16), "SECRET", art.font("gothic", 26), glow=(200, 0, 160),
                    top=(255, 240, 255), mid=(230, 90, 230), bottom=(90, 10, 90))
    d = ImageDraw.Draw(img)
    d.text((16, 48), "THE CREW BEHIND THE CREW", font=art.font("narrow", 10), fill=(230, 150, 230))
    rows = [("Coffee", "Bram Tolley"), ("Late pizza", "Orla Finchet"), ("Moral support", "the office cat"),
            ("Disc burner", "still warm"), ("Bugs", "all ours")]
    fl = art.font("narrow", 11)
    fr = art.font("helv-bold", 11)
    for i, (role, name) in enumerate(rows):
        y = 98 + i * 14
        d.text((14, y), role, font=fl, fill=(200, 150, 220))
        d.text((96, y), name, font=fr, fill=(250, 240, 250))
    # The hot areas keep working while these credits show: the same plates, in violet.
    _plate(img, 192, 56, 121, 33, "WEB SITE", "still there", hot=False)
    _plate(img, 103, 168, 82, 41, "MUSIC BY", "Orvandel", hot=False)
    d = ImageDraw.Draw(img)
    d.text((14, 222), "You found it. Close this window to forget it again.", font=art.font("sans", 9),
           fill=(170, 120, 190))
    return img


def music_credits(rng):
    """360 x 425 (shown from -8 across): the composer's page; the plate at (56, 336) is the hot area."""
    w, h = 360, 425
    arr = art.vgradient(w, h, [(0, (4, 6, 24)), (0.5, (20, 10, 50)), (1, (50, 14, 30))])
    arr += art.noise_field(w, h, rng, 5, 3)[:, :, None] * np.array([14, 10, 30])
    img = art.to_image(arr)
    art.starfield(img, rng, 260)
    art.planet(img, 282, 150, 52, (120, 90, 200), rng, ring=(200, 170, 255))
    d = ImageDraw.Draw(img)
    # A staff of music drifting across the sky.
    for k in range(5):
        y = 236 + k * 7
        d.line([(20, y + (k % 2)), (w - 20, y - 10 + (k % 2))], fill=(110, 100, 170))
    for i, x in enumerate(range(40, w - 40, 34)):
        y = 240 + (i * 13) % 26 - x // 36
        d.ellipse([x - 5, y - 4, x + 5, y + 4], fill=AMBER)
        d.line([(x + 4, y), (x + 4, y - 24)], fill=AMBER, width=2)
    art.chrome_text(img, (24, 24), "MUSIC", art.font("gothic", 40), glow=(255, 90, 0))
    art.chrome_text(img, (24, 70), "ORVANDEL", art.font("gothic", 30), glow=(255, 90, 0))
    d = ImageDraw.Draw(img)
    fl = art.font("narrow", 13)
    d.text((28, 120), "Faster weird artsy music.", font=fl, fill=(220, 210, 240))
    d.text((28, 138), "Somber arty music.", font=fl, fill=(220, 210, 240))
    d.text((28, 170), "Composed and mixed for", font=art.font("sans", 10), fill=(150, 160, 210))
    d.text((28, 184), "the Tessaly cover disc.", font=art.font("sans", 10), fill=(150, 160, 210))
    _plate(img, 56, 336, 273, 81, "VISIT ORVANDEL", "more music on the web")
    return img


PICTURES = [
    ("settings.png", settings_strip),
    ("credits.png", fallback_credits),
    ("hidden_credits.png", hidden_credits),
    ("music_credits.png", music_credits),
]


def build(folder, seed=1999):
    os.makedirs(folder, exist_ok=True)
    rng = np.random.default_rng(seed)
    for name, draw in PICTURES:
        draw(rng).save(os.path.join(folder, name), optimize=True)
