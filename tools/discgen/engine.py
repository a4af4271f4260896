# SPDX-License-Identifier: GPL-3.0-or-later
"""The Engine folder's pictures: the menu's frames, bars, headers, tabs and buttons.

The look: gunmetal brushed steel with bevelled edges, deep-blue wells and orange lettering.
"""

import os

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

from . import art
from .bmp import corner_mask, save_bmp

ORANGE = (255, 140, 0)
AMBER = (255, 196, 60)
DEEP = (10, 22, 60)
FUCHSIA = (255, 0, 255)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)

CATEGORIES = ["Demos", "Utilities", "Previews", "Strategies", "Xtras"]
SECTIONS = ["Demos", "Patches", "Utilities", "Maps", "Interviews", "Strategy", "Movie", "Web"]

# Stage geometry the pictures are made for.
WINDOW_W = 337          # rests at X 33 after sliding in from -10 - width in steps of 4
WINDOW_H = 290          # picture bay 320 x 240 at (8, 7), movie buttons at y 257
WINDOW2_H = 256
TAB_W, TAB_H = 132, 38  # a third of the width (plus 4) shows at the stage's right edge
HEADER_W, HEADER_H = 123, 20
BUTTON_W, BUTTON_H = 38, 24


def _metal(w, h, rng, base=(132, 138, 150), horizontal=True, strength=16):
    return art.brushed(w, h, rng, base=base, strength=strength, horizontal=horizontal)


def _well(arr, x0, y0, x1, y1, top=(6, 12, 40), bottom=(14, 30, 80)):
    arr[y0:y1, x0:x1] = art.vgradient(x1 - x0, y1 - y0, [(0, top), (1, bottom)])
    art.bevel(arr, x0 - 2, y0 - 2, x1 + 2, y1 + 2, width=2, inset=True)


def _logo(img, xy, size, anchor="la"):
    art.chrome_text(img, xy, "TESSALY", art.font("gothic", size), anchor=anchor, glow=(255, 90, 0))


def window_frame(rng, h, with_bay):
    w = WINDOW_W
    arr = _metal(w, h, rng)
    art.bevel(arr, 0, 0, w, h, width=3)
    art.bevel(arr, 4, 3, w - 4, h - 3, width=1, light=-25, dark=25)
    # The picture well behind the feature picture: a dim blue field with a faint raster, so that
    # a picture smaller than the bay still sits on something finished.
    x0, y0, x1, y1 = 8, 7, 328, 247
    well = art.vgradient(x1 - x0, y1 - y0, [(0, (8, 14, 40)), (1, (2, 4, 14))])
    well[::4, :, :] += 10
    well[:, ::4, :] += 10
    arr[y0:y1, x0:x1] = well
    art.bevel(arr, x0 - 2, y0 - 2, x1 + 2, y1 + 2, width=2, inset=True)
    img = art.to_image(arr)
    d = ImageDraw.Draw(img)
    wm = Image.new("L", (w, h), 0)
    ImageDraw.Draw(wm).text(((x0 + x1) // 2, (y0 + y1) // 2), "TESSALY", font=art.font("gothic", 44), fill=40,
                            anchor="mm")
    img.paste(Image.new("RGB", (w, h), (60, 90, 160)), (0, 0), wm)
    if with_bay:
        a = np.asarray(img, dtype=np.float64).copy()
        _well(a, 12, 253, 170, 284, top=(30, 20, 10), bottom=(60, 36, 10))
        _well(a, 174, 253, 301, 284, top=(20, 22, 28), bottom=(40, 44, 54))
        img = art.to_image(a)
        d = ImageDraw.Draw(img)
        art.shadow_text(d, (20, 258), "MOVIE", art.font("helv-bold", 14), ORANGE)
        art.shadow_text(d, (76, 261), "PLAY / PAUSE / SKIP", art.font("narrow", 10), (210, 200, 180))
        for x in (306, 318, 328):
            art.rivet(d, x, 268, 2)
    for x, y in ((5, 250 if with_bay else h - 5), (w - 5, 250 if with_bay else h - 5)):
        pass
    for x in (w - 6,):
        for y in (40, 120, 200):
            art.rivet(d, x + 1, y, 2)
    mask = corner_mask(w, h, 6)
    return img, mask


def header(rng, name, lit):
    w, h = HEADER_W, HEADER_H
    if lit:
        arr = art.vgradient(w, h, [(0, (255, 200, 90)), (0.45, (240, 120, 0)), (0.55, (200, 80, 0)), (1, (120, 40, 0))])
    else:
        arr = _metal(w, h, rng, base=(120, 126, 140))
    art.bevel(arr, 2, 0, w, h, width=2)
    img = art.to_image(arr)
    d = ImageDraw.Draw(img)
    fnt = art.font("helv-bold", 13)
    tx = 22
    if lit:
        d.polygon([(8, 7), (16, 7), (12, 13)], fill=(40, 10, 0))
        art.shadow_text(d, (tx, 3), name.upper(), fnt, (40, 12, 0), shadow=(255, 220, 150), offset=(1, 1))
    else:
        d.polygon([(9, 6), (9, 14), (15, 10)], fill=ORANGE, outline=(60, 30, 0))
        art.shadow_text(d, (tx, 3), name.upper(), fnt, (20, 24, 36), shadow=(200, 205, 215), offset=(1, 1))
    mask = corner_mask(w, h, 5)
    mask[:, :2] = True
    return img, mask


def framebar(rng):
    w, h = 121, 357
    arr = art.vgradient(w, h, [(0, (18, 26, 58)), (1, (6, 10, 26))])
    n = art.noise_field(w, h, rng, 4, 3)
    arr += n[:, :, None] * 12
    # A steel rail down the left edge with the entry bullets' groove.
    arr[:, 0:7] = _metal(7, h, rng, horizontal=False)[:, :, :]
    art.bevel(arr, 0, 0, 7, h, width=1)
    arr[:, 7:9] = (0, 0, 0)
    art.bevel(arr, 0, 0, w, h, width=2, inset=True)
    img = art.to_image(arr)
    d = ImageDraw.Draw(img)
    for y in range(12, h, 16):
        d.line([(9, y), (w - 3, y)], fill=(22, 34, 72))
    d.text((w // 2 + 4, h - 14), "BROWSE BY CATEGORY", font=art.font("narrow", 9), fill=(90, 110, 170), anchor="mm")
    return img


def leftbar(rng):
    w, h = 137, 497
    arr = _metal(w, h, rng, horizontal=False)
    art.bevel(arr, 0, 0, w, h, width=3)
    img = art.to_image(arr)
    # Masthead on a dark plate at the top (above the side panel, which covers Y 80..437).
    a = np.asarray(img, dtype=np.float64).copy()
    _well(a, 5, 5, 116, 74, top=(4, 8, 26), bottom=(24, 36, 90))
    _well(a, 5, 440, 116, 478, top=(8, 10, 20), bottom=(20, 26, 48))
    img = art.to_image(a)
    _logo(img, (60, 30), 25, anchor="mm")
    d = ImageDraw.Draw(img)
    d.text((60, 52), "COVER DISC 1", font=art.font("helv-bold", 11), fill=AMBER, anchor="mm")
    d.text((60, 65), "OCTOBER 1998", font=art.font("narrow", 10), fill=(170, 185, 220), anchor="mm")
    d.line([(10, 458), (111, 458)], fill=(70, 80, 110))
    d.text((60, 447), "OPTIONS", font=art.font("narrow", 9), fill=(120, 135, 170), anchor="mt")
    d.line([(66, 462), (66, 476)], fill=(90, 100, 130))
    for y in (88, 200, 320, 430):
        art.rivet(d, 128, y, 3)
    return img


def botbar(rng):
    w, h = 518, 40
    arr = _metal(w, h, rng)
    art.bevel(arr, 0, 0, w, h, width=3)
    for x in (56, 193, 330):
        _well(arr, x, 5, x + 130, 35, top=(0, 0, 0), bottom=(10, 10, 20))
    _well(arr, 468, 6, 512, 34, top=(30, 16, 0), bottom=(70, 36, 0))
    img = art.to_image(arr)
    d = ImageDraw.Draw(img)
    d.text((28, 20), "ADS", font=art.font("narrow", 12), fill=(40, 44, 56), anchor="mm")
    d.text((490, 14), "DISC", font=art.font("narrow", 9), fill=AMBER, anchor="mm")
    d.text((490, 26), "ONE", font=art.font("helv-bold", 10), fill=ORANGE, anchor="mm")
    for x in (10, 46):
        art.rivet(d, x, 20, 3)
    return img


def grid(rng):
    w, h = 518, 440
    arr = art.vgradient(w, h, [(0, (4, 8, 30)), (0.55, (14, 26, 74)), (1, (30, 12, 50))])
    arr += art.noise_field(w, h, rng, 5, 3)[:, :, None] * np.array([10, 14, 30])
    img = art.to_image(arr)
    d = ImageDraw.Draw(img)
    for x in range(0, w, 32):
        d.line([(x, 0), (x, h)], fill=(30, 50, 120))
    for y in range(0, h, 32):
        d.line([(0, y), (w, y)], fill=(30, 50, 120))
    for x in range(0, w, 32):
        for y in range(0, h, 32):
            d.point((x, y), fill=(120, 160, 255))
    glow = Image.new("L", (w, h), 0)
    ImageDraw.Draw(glow).ellipse([-100, 330, w + 100, 560], fill=90)
    img.paste(Image.new("RGB", (w, h), (255, 110, 20)), (0, 0), glow.filter(ImageFilter.GaussianBlur(40)))
    return img


def tab(rng, k, name):
    w, h = TAB_W, TAB_H
    hue = [(230, 120, 0), (200, 60, 40), (40, 150, 90), (60, 120, 200), (160, 80, 200), (200, 170, 40),
           (220, 40, 110), (30, 170, 190)][k]
    arr = _metal(w, h, rng, base=(128, 134, 148))
    art.bevel(arr, 0, 0, w, h, width=2)
    vis = w // 3 + 4  # the part that shows at the stage's edge
    arr[4:h - 4, 6:vis - 2] = art.vgradient(vis - 8, h - 8, [(0, art.lerp(hue, (255, 255, 255), 0.35)), (1, art.lerp(hue, (0, 0, 0), 0.45))])
    art.bevel(arr, 6, 4, vis - 2, h - 4, width=2)
    img = art.to_image(arr)
    d = ImageDraw.Draw(img)
    cx, cy = 6 + (vis - 8) // 2, h // 2
    ic = (250, 250, 245)
    sh = (30, 20, 10)

    def poly(pts):
        d.polygon([(x + 1, y + 1) for x, y in pts], fill=sh)
        d.polygon(pts, fill=ic)

    if name == "Demos":        # a disc
        d.ellipse([cx - 11, cy - 11, cx + 11, cy + 11], fill=sh)
        d.ellipse([cx - 12, cy - 12, cx + 10, cy + 10], fill=ic)
        d.ellipse([cx - 4, cy - 4, cx + 2, cy + 2], fill=hue)
    elif name == "Patches":    # a bandage cross
        poly([(cx - 4, cy - 11), (cx + 4, cy - 11), (cx + 4, cy - 4), (cx + 11, cy - 4), (cx + 11, cy + 4), (cx + 4, cy + 4),
              (cx + 4, cy + 11), (cx - 4, cy + 11), (cx - 4, cy + 4), (cx - 11, cy + 4), (cx - 11, cy - 4), (cx - 4, cy - 4)])
    elif name == "Utilities":  # a spanner
        d.line([(cx - 9, cy + 9), (cx + 5, cy - 5)], fill=ic, width=5)
        d.ellipse([cx + 1, cy - 12, cx + 13, cy], fill=ic)
        d.ellipse([cx + 5, cy - 8, cx + 9, cy - 4], fill=hue)
    elif name == "Maps":       # a folded map
        poly([(cx - 12, cy - 9), (cx - 4, cy - 12), (cx + 4, cy - 9), (cx + 12, cy - 12), (cx + 12, cy + 9), (cx + 4, cy + 12),
              (cx - 4, cy + 9), (cx - 12, cy + 12)])
        d.line([(cx - 4, cy - 12), (cx - 4, cy + 9)], fill=hue)
        d.line([(cx + 4, cy - 9), (cx + 4, cy + 12)], fill=hue)
    elif name == "Interviews":  # a microphone
        d.rounded_rectangle([cx - 5, cy - 12, cx + 5, cy + 3], radius=5, fill=ic)
        d.arc([cx - 9, cy - 6, cx + 9, cy + 7], 0, 180, fill=ic, width=2)
        d.line([(cx, cy + 7), (cx, cy + 12)], fill=ic, width=2)
    elif name == "Strategy":   # a chess rook
        poly([(cx - 8, cy + 11), (cx + 8, cy + 11), (cx + 6, cy + 6), (cx + 4, cy - 4), (cx + 7, cy - 6), (cx + 7, cy - 12),
              (cx + 3, cy - 12), (cx + 3, cy - 9), (cx - 3, cy - 9), (cx - 3, cy - 12), (cx - 7, cy - 12), (cx - 7, cy - 6),
              (cx - 4, cy - 4), (cx - 6, cy + 6)])
    elif name == "Movie":      # a film frame
        d.rectangle([cx - 12, cy - 9, cx + 12, cy + 9], fill=ic)
        for yy in (cy - 7, cy + 5):
            for xx in range(cx - 10, cx + 11, 5):
                d.rectangle([xx, yy, xx + 2, yy + 2], fill=sh)
        d.polygon([(cx - 3, cy - 4), (cx - 3, cy + 4), (cx + 4, cy)], fill=hue)
    elif name == "Web":        # a globe
        d.ellipse([cx - 11, cy - 11, cx + 11, cy + 11], fill=ic)
        d.ellipse([cx - 5, cy - 11, cx + 5, cy + 11], outline=hue)
        d.line([(cx - 11, cy), (cx + 11, cy)], fill=hue)
        d.line([(cx - 9, cy - 6), (cx + 9, cy - 6)], fill=hue)
        d.line([(cx - 9, cy + 6), (cx + 9, cy + 6)], fill=hue)
    d.text((vis + 10, h // 2), name.upper(), font=art.font("narrow", 12), fill=(40, 44, 56), anchor="lm")
    mask = corner_mask(w, h, 7)
    return img, mask


def caption(rng, name):
    fnt = art.font("helv-boldit", 14)
    probe = ImageDraw.Draw(Image.new("RGB", (1, 1)))
    tw = art.text_size(probe, name.upper(), fnt)[0]
    w, h = tw + 26, 18
    arr = art.vgradient(w, h, [(0, (40, 40, 48)), (1, (8, 8, 14))])
    arr[1:h - 1, 1:w - 1] = art.vgradient(w - 2, h - 2, [(0, (30, 36, 60)), (1, (6, 8, 20))])
    img = art.to_image(arr)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, w - 1, h - 1], radius=8, outline=ORANGE)
    d.polygon([(w - 9, h // 2 - 4), (w - 9, h // 2 + 4), (w - 4, h // 2)], fill=ORANGE)
    art.shadow_text(d, (8, 1), name.upper(), fnt, (255, 225, 160))
    return img, corner_mask(w, h, 8)


def ctrlbar(rng):
    w, h = 220, 26
    arr = _metal(w, h, rng)
    art.bevel(arr, 0, 0, w, h, width=2)
    arr[4:h - 4, 6:92] = art.vgradient(86, h - 8, [(0, (40, 20, 0)), (1, (90, 46, 0))])
    art.bevel(arr, 6, 4, 92, h - 4, width=1, inset=True)
    img = art.to_image(arr)
    d = ImageDraw.Draw(img)
    d.text((49, h // 2), "SECTIONS", font=art.font("helv-bold", 12), fill=AMBER, anchor="mm")
    return img, corner_mask(w, h, 6)


def movie_button(rng, kind):
    w, h = BUTTON_W, BUTTON_H
    arr = art.vgradient(w, h, [(0, (190, 196, 210)), (0.5, (120, 126, 140)), (1, (70, 74, 88))])
    art.bevel(arr, 0, 0, w, h, width=2)
    img = art.to_image(arr)
    d = ImageDraw.Draw(img)
    cx, cy = w // 2, h // 2
    col = (20, 24, 36)
    if kind == "play":
        d.polygon([(cx - 5, cy - 7), (cx - 5, cy + 7), (cx + 7, cy)], fill=(0, 120, 20))
    elif kind == "pause":
        d.rectangle([cx - 6, cy - 7, cx - 2, cy + 7], fill=ORANGE)
        d.rectangle([cx + 2, cy - 7, cx + 6, cy + 7], fill=ORANGE)
    elif kind == "rew":   # it stops and closes the movie: a square with a return bar
        d.rectangle([cx - 9, cy - 6, cx - 7, cy + 6], fill=col)
        d.polygon([(cx - 6, cy), (cx + 2, cy - 6), (cx + 2, cy + 6)], fill=col)
        d.polygon([(cx + 2, cy), (cx + 10, cy - 6), (cx + 10, cy + 6)], fill=col)
    elif kind == "ffw":
        d.polygon([(cx - 9, cy - 6), (cx - 1, cy), (cx - 9, cy + 6)], fill=col)
        d.polygon([(cx - 1, cy - 6), (cx + 7, cy), (cx - 1, cy + 6)], fill=col)
        d.rectangle([cx + 7, cy - 6, cx + 9, cy + 6], fill=col)
    elif kind == "stop":
        d.rectangle([cx - 6, cy - 6, cx + 6, cy + 6], fill=(200, 20, 20))
    return img, corner_mask(w, h, 5)


def swipe(rng, top):
    w, h = 60, 14
    img = Image.new("RGB", (w, h), WHITE)
    d = ImageDraw.Draw(img)
    if top:
        pts = [(0, h - 1), (10, 2), (w, 2), (w, h - 1)]
    else:
        pts = [(0, 0), (w, 0), (w, h - 3), (10, h - 3)]
    metal = art.to_image(art.vgradient(w, h, [(0, (230, 232, 240)), (0.5, (150, 156, 170)), (1, (60, 64, 76))]))
    m = Image.new("L", (w, h), 0)
    ImageDraw.Draw(m).polygon(pts, fill=255)
    img.paste(metal, (0, 0), m)
    d.line([(14, h // 2), (w, h // 2)], fill=ORANGE, width=2)
    mask = np.asarray(m) == 0
    return img, mask


def map_button(rng, kind):
    w, h = 44, 44
    img = Image.new("RGB", (w, h), WHITE)
    d = ImageDraw.Draw(img)
    d.ellipse([1, 1, w - 2, h - 2], fill=(60, 64, 76))
    d.ellipse([3, 3, w - 4, h - 4], fill=ORANGE)
    d.ellipse([6, 6, w - 7, h - 7], fill=(40, 44, 56))
    cx, cy = w // 2, h // 2
    if kind == "back":
        d.polygon([(cx + 6, cy - 9), (cx - 8, cy), (cx + 6, cy + 9)], fill=AMBER)
    elif kind == "next":
        d.polygon([(cx - 6, cy - 9), (cx + 8, cy), (cx - 6, cy + 9)], fill=AMBER)
    else:
        d.line([(cx - 7, cy - 7), (cx + 7, cy + 7)], fill=AMBER, width=4)
        d.line([(cx - 7, cy + 7), (cx + 7, cy - 7)], fill=AMBER, width=4)
    mask = np.all(np.asarray(img) == 255, axis=-1)
    return img, mask


def shellbg(rng):
    w, h = 337, 249
    arr = art.vgradient(w, h, [(0, (12, 20, 52)), (1, (2, 4, 14))])
    arr += art.noise_field(w, h, rng, 4, 3)[:, :, None] * np.array([10, 16, 40])
    arr[0:26] = _metal(w, 26, rng)
    art.bevel(arr, 0, 0, w, 26, width=2)
    img = art.to_image(arr)
    d = ImageDraw.Draw(img)
    for y in range(30, h, 6):
        d.line([(0, y), (w, y)], fill=(16, 26, 64))
    d.text((10, 13), "FILE LAUNCHER", font=art.font("helv-bold", 13), fill=(24, 28, 40), anchor="lm")
    d.text((314, 13), "TESSALY", font=art.font("gothic", 12), fill=(150, 60, 0), anchor="rm")
    d.text((160, 232), "Click a file to start it. Press the stage to close.", font=art.font("sans", 9),
           fill=(120, 140, 200), anchor="mm")
    return img


def credits(rng):
    w, h = 320, 240
    img = art.to_image(art.vgradient(w, h, [(0, (6, 10, 34)), (1, (40, 10, 40))]))
    art.starfield(img, rng, 200)
    _logo(img, (160, 26), 30, anchor="mm")
    d = ImageDraw.Draw(img)
    d.text((160, 50), "COVER DISC CREW", font=art.font("helv-bold", 11), fill=AMBER, anchor="mm")
    rows = [("Disc editor", "Mira Quillon"), ("Menu code", "Jory Adlen"), ("Art direction", "Sefa Brannock"),
            ("Texts", "Pell Ostrander"), ("Video", "Dunne Calloway"), ("Testing", "Ilse Varrow")]
    fl = art.font("narrow", 11)
    fr = art.font("helv-bold", 11)
    for i, (role, name) in enumerate(rows):
        y = 66 + i * 15
        d.text((14, y), role, font=fl, fill=(150, 170, 220))
        d.text((96, y), name, font=fr, fill=(240, 240, 250))

    def hot(x, y, bw, bh, line1, line2):
        a = np.asarray(img, dtype=np.float64).copy()
        a[y:y + bh, x:x + bw] = art.vgradient(bw, bh, [(0, (255, 190, 80)), (0.5, (230, 110, 0)), (1, (130, 50, 0))])
        art.bevel(a, x, y, x + bw, y + bh, width=2)
        img.paste(art.to_image(a))
        dd = ImageDraw.Draw(img)
        dd.text((x + bw // 2, y + bh // 2 - 6), line1, font=art.font("helv-bold", 11), fill=(30, 10, 0), anchor="mm")
        dd.text((x + bw // 2, y + bh // 2 + 7), line2, font=art.font("narrow", 10), fill=(50, 20, 0), anchor="mm")

    # The two hot areas of the credits dialog lie over these plates.
    hot(192, 56, 121, 33, "VISIT OUR WEB SITE", "www.tessaly.example")
    hot(103, 168, 82, 41, "MUSIC BY", "Orvandel")
    d = ImageDraw.Draw(img)
    d.text((14, 220), "(c) 1998 Tessaly Publishing. All rights reserved.", font=art.font("sans", 9), fill=(130, 130, 170))
    return img


def th_placeholder(rng):
    w, h = 330, 40
    img = Image.new("RGB", (w, h), BLACK)
    art.chrome_text(img, (w // 2, h // 2), "TESSALY  COVER  DISC", art.font("gothic", 26), anchor="mm",
                    outline=(40, 12, 0))
    mask = np.all(np.asarray(img) == 0, axis=-1)
    return img, mask


def build(root, seed=1998):
    rng = np.random.default_rng(seed)
    imgdir = os.path.join(root, "Engine", "Images")
    os.makedirs(imgdir, exist_ok=True)

    def out(name):
        return os.path.join(imgdir, name)

    save_bmp(out("botbar.bmp"), botbar(rng), 24)
    save_bmp(out("leftbar.bmp"), leftbar(rng), 24)
    save_bmp(out("grid.bmp"), grid(rng), 8)
    save_bmp(out("framebar.bmp"), framebar(rng), 8)
    for k, name in enumerate(CATEGORIES):
        for lit, prefix in ((False, "HeaderA"), (True, "HeaderB")):
            img, mask = header(rng, name, lit)
            save_bmp(out("%s%d.bmp" % (prefix, k)), img, 24, key=WHITE, mask=mask)
    img, mask = window_frame(rng, WINDOW_H, True)
    save_bmp(out("Window.bmp"), img, 24, key=FUCHSIA, mask=mask)
    img, mask = window_frame(rng, WINDOW2_H, False)
    save_bmp(out("window2.bmp"), img, 8, key=FUCHSIA, mask=mask)
    img, mask = ctrlbar(rng)
    save_bmp(out("Ctrlbar.bmp"), img, 24, key=WHITE, mask=mask)
    for kind in ("pause", "rew", "ffw", "play", "stop"):
        img, mask = movie_button(rng, kind)
        save_bmp(out(kind + ".bmp"), img, 8, key=WHITE, mask=mask)
    for top, name in ((True, "topswipe.bmp"), (False, "botswipe.bmp")):
        img, mask = swipe(rng, top)
        save_bmp(out(name), img, 8, key=WHITE, mask=mask)
    for kind in ("back", "next", "exit"):
        img, mask = map_button(rng, kind)
        save_bmp(out("map%s.bmp" % kind), img, 8, key=WHITE, mask=mask)
    for k, name in enumerate(SECTIONS):
        img, mask = tab(rng, k, name)
        save_bmp(out("ctab%d.bmp" % (k + 1)), img, 8, key=FUCHSIA, mask=mask)
        img, mask = caption(rng, name)
        save_bmp(out("ccap%d.bmp" % (k + 1)), img, 8, key=FUCHSIA, mask=mask)
    save_bmp(out("shellbg.bmp"), shellbg(rng), 8)
    save_bmp(out("credits.bmp"), credits(rng), 8)
    return th_placeholder(rng)
