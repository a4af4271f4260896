# SPDX-License-Identifier: GPL-3.0-or-later
"""Procedural game scenes: the screenshots, key art and movie frames of the sample issue.

Every scene is a function (w, h, rng, t) -> RGB Image; t runs from 0 to 1 over a movie and
is 0.3 for stills.  Scenes draw at the size asked, so they serve thumbnails and pictures alike.
"""

import math

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

from . import art


def _sky(w, h, top, bottom, horizon=1.0):
    return art.vgradient(w, h, [(0, top), (horizon, bottom), (1, bottom)])


def space(w, h, rng, t=0.3, hue=(90, 40, 160)):
    arr = _sky(w, h, (2, 2, 12), (10, 6, 30))
    neb = art.noise_field(w, h, rng, octaves=5, base=3)
    arr += (neb ** 2.2)[:, :, None] * np.array(hue)[None, None, :] * 1.3
    img = art.to_image(arr)
    art.starfield(img, rng, int(w * h / 180))
    art.planet(img, int(w * 0.72), int(h * 0.62), int(h * 0.42), (200, 120, 70), rng,
               ring=(210, 190, 150))
    d = ImageDraw.Draw(img)
    # A fighter crossing the frame, its engines glowing.
    sx = w * (0.15 + 0.55 * t)
    sy = h * (0.38 - 0.12 * t)
    s = h / 240.0
    body = [(sx + 60 * s, sy), (sx - 20 * s, sy - 12 * s), (sx - 34 * s, sy - 30 * s), (sx - 40 * s, sy - 28 * s),
            (sx - 32 * s, sy - 6 * s), (sx - 40 * s, sy + 4 * s), (sx - 32 * s, sy + 10 * s), (sx - 40 * s, sy + 28 * s),
            (sx - 34 * s, sy + 30 * s), (sx - 20 * s, sy + 12 * s)]
    glow = Image.new("L", (w, h), 0)
    ImageDraw.Draw(glow).ellipse([sx - 58 * s, sy - 9 * s, sx - 30 * s, sy + 9 * s], fill=255)
    glow = glow.filter(ImageFilter.GaussianBlur(6 * s))
    img.paste(Image.new("RGB", (w, h), (120, 200, 255)), (0, 0), glow)
    d.polygon(body, fill=(150, 158, 175), outline=(40, 44, 60))
    d.polygon([(sx + 60 * s, sy), (sx - 10 * s, sy - 4 * s), (sx - 10 * s, sy + 4 * s)], fill=(215, 220, 232))
    d.ellipse([sx + 8 * s, sy - 4 * s, sx + 24 * s, sy + 2 * s], fill=(60, 140, 220))
    # Laser bolts.
    for k in range(3):
        lx = sx + 70 * s + ((t * 900 + k * 70) % 300) * s
        d.line([(lx, sy - 2 * s), (lx + 26 * s, sy - 2 * s)], fill=(255, 80, 60), width=max(1, int(2 * s)))
    return img


def battlefield(w, h, rng, t=0.3):
    arr = _sky(w, h, (70, 90, 130), (230, 170, 110), 0.55)
    img = art.to_image(arr)
    d = ImageDraw.Draw(img)
    d.ellipse([w * 0.62, h * 0.30, w * 0.74, h * 0.46], fill=(255, 230, 170))
    for layer, (col, base, rough) in enumerate([((110, 100, 120), 0.45, 0.10), ((80, 80, 70), 0.55, 0.07),
                                                ((60, 66, 40), 0.66, 0.04)]):
        ys = art.ridge_line(w, rng, h * base, h * rough)
        d.polygon([(0, h)] + [(x, ys[x]) for x in range(w)] + [(w, h)], fill=col)
    ground = art.noise_field(w, h, rng, 4, 4)
    a = np.asarray(img, dtype=np.float64)
    gmask = np.zeros((h, w), bool)
    gmask[int(h * 0.72):] = True
    a[gmask] = (np.array([70, 72, 38]) * (0.7 + 0.6 * ground[:, :, None]))[gmask]
    img = art.to_image(a)
    d = ImageDraw.Draw(img)
    s = h / 240.0
    for i, (px, py, sc) in enumerate([(0.18, 0.80, 1.0), (0.55, 0.76, 0.7), (0.82, 0.84, 1.2)]):
        x = w * px + (t * 40 * s if i == 0 else 0)
        y = h * py
        k = sc * s
        d.rectangle([x - 30 * k, y - 8 * k, x + 30 * k, y + 6 * k], fill=(52, 58, 34))
        d.polygon([(x - 18 * k, y - 8 * k), (x - 10 * k, y - 18 * k), (x + 14 * k, y - 18 * k), (x + 20 * k, y - 8 * k)],
                  fill=(66, 72, 42))
        d.line([(x + 10 * k, y - 14 * k), (x + 46 * k, y - 20 * k)], fill=(40, 44, 28), width=max(1, int(4 * k)))
        for wx in range(-26, 30, 9):
            d.ellipse([x + wx * k - 4 * k, y + 2 * k, x + wx * k + 4 * k, y + 10 * k], fill=(30, 30, 26))
    # Smoke and a muzzle flash.
    smoke = Image.new("L", (w, h), 0)
    sd = ImageDraw.Draw(smoke)
    for k in range(14):
        r = (8 + k * 3) * s
        cx = w * 0.58 + k * 4 * s
        cy = h * 0.70 - k * 9 * s - t * 20 * s
        sd.ellipse([cx - r, cy - r, cx + r, cy + r], fill=int(120 - k * 6))
    img.paste(Image.new("RGB", (w, h), (60, 56, 52)), (0, 0), smoke.filter(ImageFilter.GaussianBlur(4 * s)))
    fx, fy = w * 0.18 + 46 * s + t * 40 * s, h * 0.80 - 20 * s
    d = ImageDraw.Draw(img)
    if int(t * 12) % 3 == 0:
        d.ellipse([fx - 8 * s, fy - 6 * s, fx + 14 * s, fy + 6 * s], fill=(255, 220, 120))
    return img


def racetrack(w, h, rng, t=0.3, sky=((30, 60, 140), (250, 140, 60)), night=False):
    hz = int(h * 0.42)
    arr = _sky(w, h, sky[0], sky[1], hz / h)
    img = art.to_image(arr)
    d = ImageDraw.Draw(img)
    ys = art.ridge_line(w, rng, hz - h * 0.06, h * 0.05)
    d.polygon([(0, hz)] + [(x, ys[x]) for x in range(w)] + [(w, hz)], fill=(40, 30, 70) if night else (70, 60, 110))
    d.rectangle([0, hz, w, h], fill=(20, 70, 30) if not night else (10, 24, 20))
    curve = math.sin(t * math.pi * 2) * 0.25
    phase = t * 12
    for y in range(hz, h):
        z = (y - hz + 1) / (h - hz)
        cx = w / 2 + curve * w * (1 - z) ** 2 * 1.2
        half = w * (0.04 + 0.55 * z)
        stripe = int((1 / z) * 3 + phase) % 2
        d.line([(cx - half * 1.12, y), (cx + half * 1.12, y)], fill=(220, 30, 30) if stripe else (240, 240, 240))
        d.line([(cx - half, y), (cx + half, y)], fill=(70, 70, 78) if stripe else (82, 82, 90))
        if stripe:
            d.line([(cx - half * 0.03, y), (cx + half * 0.03, y)], fill=(240, 220, 80))
        grass = (30, 100, 40) if stripe else (24, 84, 34)
        if night:
            grass = tuple(c // 3 for c in grass)
        d.line([(0, y), (cx - half * 1.12, y)], fill=grass)
        d.line([(cx + half * 1.12, y), (w, y)], fill=grass)
    # The player's car, seen from behind.
    s = h / 240.0
    cx, cy = w / 2 + math.sin(t * 9) * 10 * s, h * 0.86
    d.rounded_rectangle([cx - 40 * s, cy - 20 * s, cx + 40 * s, cy + 12 * s], radius=int(6 * s) + 1, fill=(200, 20, 40))
    d.polygon([(cx - 28 * s, cy - 20 * s), (cx - 20 * s, cy - 36 * s), (cx + 20 * s, cy - 36 * s), (cx + 28 * s, cy - 20 * s)],
              fill=(160, 10, 30))
    d.rectangle([cx - 18 * s, cy - 32 * s, cx + 18 * s, cy - 22 * s], fill=(40, 60, 90))
    d.rectangle([cx - 46 * s, cy - 26 * s, cx + 46 * s, cy - 22 * s], fill=(30, 30, 34))
    for sx in (-1, 1):
        d.rectangle([cx + sx * 40 * s - 8 * s, cy + 2 * s, cx + sx * 40 * s + 8 * s, cy + 18 * s], fill=(20, 20, 20))
        d.rectangle([cx + sx * 26 * s - 8 * s, cy - 12 * s, cx + sx * 26 * s + 8 * s, cy - 6 * s],
                    fill=(255, 60, 40) if night else (255, 120, 100))
    # Rival cars further up the road.
    for k in range(2):
        z = 0.25 + 0.2 * k + 0.1 * math.sin(t * 4 + k)
        y = hz + z * (h - hz)
        rx = w / 2 + curve * w * (1 - z) ** 2 * 1.2 + (k * 2 - 1) * w * 0.12 * z
        r = 24 * s * z * 1.6
        d.rectangle([rx - r, y - r * 0.6, rx + r, y + r * 0.2], fill=(20, 90, 200) if k else (240, 200, 20))
    return img


def dungeon(w, h, rng, t=0.3):
    img = Image.new("RGB", (w, h), (8, 6, 6))
    d = ImageDraw.Draw(img)
    cx, cy = w / 2, h * 0.52
    depth = 6

    def ring(k):
        f = 0.62 ** k * 1.25
        return cx - w * 0.6 * f, cy - h * 0.62 * f, cx + w * 0.6 * f, cy + h * 0.55 * f

    for k in range(depth):
        ox0, oy0, ox1, oy1 = ring(k)
        ix0, iy0, ix1, iy1 = ring(k + 1)
        light = max(0.1, 1 - k * 0.16)
        wall = tuple(int(c * light) for c in (125, 104, 84))
        mortar = tuple(int(c * light * 0.5) for c in (125, 104, 84))
        d.polygon([(ox0, oy0), (ix0, iy0), (ix0, iy1), (ox0, oy1)], fill=wall)
        d.polygon([(ox1, oy0), (ix1, iy0), (ix1, iy1), (ox1, oy1)], fill=wall)
        d.polygon([(ox0, oy1), (ix0, iy1), (ix1, iy1), (ox1, oy1)], fill=tuple(int(c * light * 0.7) for c in (80, 70, 62)))
        d.polygon([(ox0, oy0), (ix0, iy0), (ix1, iy0), (ox1, oy0)], fill=tuple(int(c * light * 0.45) for c in (70, 60, 52)))
        for r in range(1, 6):
            a = r / 6
            d.line([(ox0, oy0 + (oy1 - oy0) * a), (ix0, iy0 + (iy1 - iy0) * a)], fill=mortar)
            d.line([(ox1, oy0 + (oy1 - oy0) * a), (ix1, iy0 + (iy1 - iy0) * a)], fill=mortar)
        d.line([(ix0, iy0), (ix0, iy1)], fill=mortar)
        d.line([(ix1, iy0), (ix1, iy1)], fill=mortar)
        d.line([(ix0, iy1), (ix1, iy1)], fill=mortar)
    bx0, by0, bx1, by1 = ring(depth)
    d.rectangle([bx0, by0, bx1, by1], fill=(24, 18, 14))
    d.rectangle([cx - (bx1 - bx0) * 0.3, by0 + (by1 - by0) * 0.25, cx + (bx1 - bx0) * 0.3, by1], fill=(60, 30, 12))
    # Torches with flickering glow.
    glow = Image.new("L", (w, h), 0)
    gd = ImageDraw.Draw(glow)
    s = h / 240.0
    flick = 1 + 0.15 * math.sin(t * 40)
    for tx in (w * 0.16, w * 0.84):
        ty = h * 0.36
        r = 50 * s * flick
        gd.ellipse([tx - r, ty - r, tx + r, ty + r], fill=170)
    glow = glow.filter(ImageFilter.GaussianBlur(24 * s))
    a = np.asarray(img, dtype=np.float64)
    g = np.asarray(glow, dtype=np.float64)[:, :, None] / 255
    a = a * (1 + 1.6 * g) + g * np.array([90, 40, 0])
    img = art.to_image(art.vignette(a, 0.5))
    d = ImageDraw.Draw(img)
    for tx in (w * 0.16, w * 0.84):
        ty = h * 0.36
        d.rectangle([tx - 3 * s, ty, tx + 3 * s, ty + 22 * s], fill=(70, 40, 20))
        d.polygon([(tx - 7 * s, ty), (tx, ty - 18 * s * flick), (tx + 7 * s, ty)], fill=(255, 170, 40))
        d.polygon([(tx - 3 * s, ty), (tx, ty - 10 * s), (tx + 3 * s, ty)], fill=(255, 250, 190))
    # A skeleton guard at the end of the hall.
    gx, gy = cx + 10 * s, cy + 30 * s
    bone = (210, 200, 170)
    d.ellipse([gx - 7 * s, gy - 44 * s, gx + 7 * s, gy - 30 * s], fill=bone)
    d.line([(gx, gy - 30 * s), (gx, gy)], fill=bone, width=max(1, int(3 * s)))
    for k in range(4):
        d.line([(gx - 8 * s, gy - 24 * s + k * 5 * s), (gx + 8 * s, gy - 24 * s + k * 5 * s)], fill=bone, width=1)
    d.line([(gx, gy), (gx - 8 * s, gy + 22 * s)], fill=bone, width=max(1, int(2 * s)))
    d.line([(gx, gy), (gx + 8 * s, gy + 22 * s)], fill=bone, width=max(1, int(2 * s)))
    d.line([(gx + 10 * s, gy - 36 * s), (gx + 16 * s, gy + 4 * s)], fill=(170, 170, 190), width=max(1, int(2 * s)))
    return img


def underwater(w, h, rng, t=0.3):
    arr = _sky(w, h, (30, 140, 170), (4, 20, 50))
    img = art.to_image(arr)
    rays = Image.new("L", (w, h), 0)
    rd = ImageDraw.Draw(rays)
    for k in range(7):
        x = w * (0.1 + 0.13 * k) + math.sin(t * 3 + k) * 10
        rd.polygon([(x, 0), (x + w * 0.05, 0), (x + w * 0.2, h), (x + w * 0.12, h)], fill=50)
    img.paste(Image.new("RGB", (w, h), (180, 240, 250)), (0, 0), rays.filter(ImageFilter.GaussianBlur(6)))
    d = ImageDraw.Draw(img)
    ys = art.ridge_line(w, rng, h * 0.85, h * 0.05)
    d.polygon([(0, h)] + [(x, ys[x]) for x in range(w)] + [(w, h)], fill=(150, 130, 90))
    s = h / 240.0
    for k in range(9):
        x = w * rng.random()
        hh = h * (0.15 + 0.2 * rng.random())
        for j in range(8):
            yy = h * 0.9 - hh * j / 8
            xx = x + math.sin(j * 0.8 + t * 6 + k) * 6 * s
            d.ellipse([xx - 4 * s, yy - 6 * s, xx + 4 * s, yy + 6 * s], fill=(30, 120 + 10 * (k % 4), 60))
    # A diver submersible and a school of fish.
    sx, sy = w * (0.25 + 0.3 * t), h * 0.45
    d.ellipse([sx - 44 * s, sy - 20 * s, sx + 44 * s, sy + 20 * s], fill=(230, 190, 40), outline=(90, 70, 10))
    d.ellipse([sx + 10 * s, sy - 12 * s, sx + 32 * s, sy + 8 * s], fill=(120, 200, 230), outline=(40, 60, 70))
    d.rectangle([sx - 54 * s, sy - 6 * s, sx - 42 * s, sy + 6 * s], fill=(80, 80, 90))
    for k in range(16):
        fx = (w * 0.55 + (k % 5) * 18 * s + t * 60 * s) % w
        fy = h * 0.22 + (k // 5) * 14 * s + math.sin(k + t * 8) * 4 * s
        d.ellipse([fx - 6 * s, fy - 3 * s, fx + 6 * s, fy + 3 * s], fill=(250, 150, 40))
        d.polygon([(fx - 6 * s, fy), (fx - 11 * s, fy - 4 * s), (fx - 11 * s, fy + 4 * s)], fill=(250, 120, 30))
    for k in range(24):
        bx = w * rng.random()
        by = (h * rng.random() - t * h * 0.8) % h
        r = (1 + 3 * rng.random()) * s
        d.ellipse([bx - r, by - r, bx + r, by + r], outline=(200, 240, 255))
    return img


def city_night(w, h, rng, t=0.3):
    arr = _sky(w, h, (6, 4, 30), (120, 40, 90), 0.75)
    img = art.to_image(arr)
    art.starfield(img, rng, int(w * h / 900), (0, 0, w, int(h * 0.5)))
    d = ImageDraw.Draw(img)
    s = h / 240.0
    d.ellipse([w * 0.75, h * 0.08, w * 0.75 + 36 * s, h * 0.08 + 36 * s], fill=(240, 240, 210))
    for layer in range(3):
        x = -10
        shade = 12 + layer * 10
        while x < w:
            bw = int((18 + rng.random() * 34) * s)
            bh = h * (0.25 + 0.45 * rng.random()) * (0.7 + layer * 0.15)
            top = h - bh
            d.rectangle([x, top, x + bw, h], fill=(shade, shade, shade + 16))
            if layer == 2:
                for wy in range(int(top + 4 * s), h, int(6 * s) + 1):
                    for wx in range(x + 3, x + bw - 3, int(5 * s) + 1):
                        if rng.random() < 0.35:
                            d.rectangle([wx, wy, wx + max(1, int(2 * s)), wy + max(1, int(2 * s))],
                                        fill=(250, 220, 120) if rng.random() < 0.8 else (120, 220, 250))
            x += bw + int(rng.random() * 4 * s)
    beams = Image.new("L", (w, h), 0)
    bd = ImageDraw.Draw(beams)
    for k, base in enumerate((0.3, 0.62)):
        ang = -math.pi / 2 + math.sin(t * 5 + k * 2) * 0.5
        x0, y0 = w * base, h
        bd.polygon([(x0, y0), (x0 + math.cos(ang - 0.05) * h * 1.5, y0 + math.sin(ang - 0.05) * h * 1.5),
                    (x0 + math.cos(ang + 0.05) * h * 1.5, y0 + math.sin(ang + 0.05) * h * 1.5)], fill=60)
    img.paste(Image.new("RGB", (w, h), (200, 220, 255)), (0, 0), beams.filter(ImageFilter.GaussianBlur(3)))
    # A hover car crossing.
    d = ImageDraw.Draw(img)
    cx, cy = w * (0.1 + 0.8 * t), h * 0.3
    d.polygon([(cx - 24 * s, cy), (cx - 10 * s, cy - 8 * s), (cx + 16 * s, cy - 8 * s), (cx + 26 * s, cy), (cx + 20 * s, cy + 5 * s),
               (cx - 20 * s, cy + 5 * s)], fill=(40, 40, 60), outline=(255, 60, 160))
    d.ellipse([cx + 22 * s, cy - 2 * s, cx + 28 * s, cy + 3 * s], fill=(255, 255, 200))
    return img


def snow(w, h, rng, t=0.3):
    arr = _sky(w, h, (60, 110, 190), (200, 225, 250), 0.5)
    img = art.to_image(arr)
    d = ImageDraw.Draw(img)
    for col, base, rough in [((160, 175, 205), 0.42, 0.18), ((215, 225, 240), 0.55, 0.12)]:
        ys = art.ridge_line(w, rng, h * base, h * rough)
        d.polygon([(0, h)] + [(x, ys[x]) for x in range(w)] + [(w, h)], fill=col)
    d.polygon([(0, h * 0.6), (w, h * 0.95), (w, h), (0, h)], fill=(245, 248, 255))
    s = h / 240.0
    for k in range(12):
        x = w * rng.random()
        y = h * (0.62 + 0.3 * rng.random())
        th = (18 + 20 * rng.random()) * s * (y / h)
        d.polygon([(x, y - th), (x - th * 0.4, y), (x + th * 0.4, y)], fill=(20, 70, 50))
        d.rectangle([x - 1, y, x + 1, y + th * 0.2], fill=(60, 40, 30))
    # The snowboarder in mid-jump.
    bx, by = w * (0.35 + 0.3 * t), h * (0.5 - 0.2 * math.sin(t * math.pi))
    d.line([(bx - 22 * s, by + 16 * s), (bx + 22 * s, by + 8 * s)], fill=(230, 40, 120), width=max(2, int(5 * s)))
    d.line([(bx, by + 10 * s), (bx - 4 * s, by - 10 * s)], fill=(30, 60, 200), width=max(2, int(6 * s)))
    d.line([(bx - 4 * s, by - 8 * s), (bx - 18 * s, by - 16 * s)], fill=(240, 180, 20), width=max(1, int(3 * s)))
    d.line([(bx - 4 * s, by - 8 * s), (bx + 12 * s, by - 18 * s)], fill=(240, 180, 20), width=max(1, int(3 * s)))
    d.ellipse([bx - 10 * s, by - 24 * s, bx + 2 * s, by - 12 * s], fill=(240, 180, 20))
    for k in range(int(w * h / 300)):
        x = w * rng.random()
        y = (h * rng.random() + t * h) % h
        d.point((x, y), fill=(255, 255, 255))
    return img


def arena(w, h, rng, t=0.3):
    arr = _sky(w, h, (20, 10, 10), (110, 40, 20), 0.5)
    img = art.to_image(arr)
    d = ImageDraw.Draw(img)
    hz = int(h * 0.5)
    d.rectangle([0, hz, w, h], fill=(40, 30, 30))
    for k in range(-12, 13):
        d.line([(w / 2 + k * 12, hz), (w / 2 + k * w * 0.18, h)], fill=(230, 110, 30))
    for k in range(1, 10):
        y = hz + (h - hz) * (k / 9) ** 2
        d.line([(0, y), (w, y)], fill=(230, 110, 30))
    s = h / 240.0
    mx, my = w * 0.5 + math.sin(t * 6) * 12 * s, h * 0.72
    steel = (120, 125, 140)
    dark = (60, 62, 75)
    d.polygon([(mx - 40 * s, my - 90 * s), (mx + 40 * s, my - 90 * s), (mx + 50 * s, my - 50 * s), (mx - 50 * s, my - 50 * s)], fill=steel,
              outline=dark)
    d.rectangle([mx - 18 * s, my - 104 * s, mx + 18 * s, my - 88 * s], fill=dark)
    d.rectangle([mx - 12 * s, my - 100 * s, mx + 12 * s, my - 94 * s], fill=(255, 60, 30))
    for sx in (-1, 1):
        d.rectangle([mx + sx * 50 * s - 10 * s, my - 86 * s, mx + sx * 50 * s + 10 * s, my - 40 * s], fill=dark)
        d.rectangle([mx + sx * 56 * s - 6 * s, my - 44 * s, mx + sx * 56 * s + 6 * s, my - 20 * s], fill=(90, 90, 100))
        d.polygon([(mx + sx * 14 * s, my - 50 * s), (mx + sx * 34 * s, my - 50 * s), (mx + sx * 40 * s, my),
                   (mx + sx * 10 * s, my)], fill=steel, outline=dark)
        d.rectangle([mx + sx * 24 * s - 16 * s, my, mx + sx * 24 * s + 16 * s, my + 8 * s], fill=dark)
    if int(t * 10) % 2 == 0:
        d.ellipse([mx + 50 * s, my - 28 * s, mx + 70 * s, my - 14 * s], fill=(255, 230, 120))
    return img


def puzzle(w, h, rng, t=0.3):
    arr = art.vgradient(w, h, [(0, (40, 0, 80)), (1, (0, 30, 90))])
    img = art.to_image(arr)
    d = ImageDraw.Draw(img)
    cell = max(4, int(h / 16))
    gx0 = int(w * 0.3)
    cols, rows = 10, 15
    d.rectangle([gx0 - 3, 4, gx0 + cols * cell + 3, 4 + rows * cell + 3], fill=(10, 10, 30), outline=(200, 200, 255))
    palette = [(240, 60, 60), (60, 200, 80), (60, 120, 250), (250, 210, 40), (220, 80, 220), (40, 220, 220)]
    heights = [int(rng.integers(2, 8)) for _ in range(cols)]
    for c in range(cols):
        for r in range(heights[c]):
            col = palette[int(rng.integers(0, len(palette)))]
            x, y = gx0 + c * cell, 4 + (rows - 1 - r) * cell
            d.rectangle([x + 1, y + 1, x + cell - 1, y + cell - 1], fill=col)
            d.line([(x + 1, y + 1), (x + cell - 2, y + 1)], fill=art.lerp(col, (255, 255, 255), 0.5))
    fy = int(t * 10) % 9
    for k, (dc, dr) in enumerate([(0, 0), (1, 0), (2, 0), (1, 1)]):
        x, y = gx0 + (4 + dc) * cell, 4 + (fy + dr) * cell
        d.rectangle([x + 1, y + 1, x + cell - 1, y + cell - 1], fill=(255, 140, 0))
    fnt = art.font("sans-bold", max(8, int(h / 18)))
    px = gx0 + cols * cell + 12
    for i, (label, val) in enumerate([("SCORE", "%06d" % (18420 + int(t * 900))), ("LEVEL", "07"), ("LINES", "61")]):
        art.shadow_text(d, (px, 10 + i * h / 6), label, fnt, (255, 200, 60))
        art.shadow_text(d, (px, 10 + i * h / 6 + h / 14), val, fnt, (240, 240, 255))
    return img


def studio(w, h, rng, t=0.3, name="", role=""):
    arr = art.vgradient(w, h, [(0, (30, 40, 70)), (1, (10, 12, 24))])
    img = art.to_image(arr)
    d = ImageDraw.Draw(img)
    s = h / 240.0
    # Shelves of boxes behind the guest.
    for row in range(3):
        y = h * (0.12 + row * 0.22)
        d.rectangle([0, y + 34 * s, w, y + 38 * s], fill=(70, 50, 30))
        x = 4
        while x < w:
            bw = int((10 + 8 * rng.random()) * s)
            col = tuple(int(c) for c in rng.integers(40, 200, 3))
            d.rectangle([x, y + (8 + 8 * rng.random()) * s, x + bw, y + 34 * s], fill=col)
            x += bw + 2
    # Head and shoulders.
    cx = w * 0.5 + math.sin(t * 7) * 2 * s
    d.ellipse([cx - 95 * s, h * 0.66, cx + 95 * s, h * 1.3], fill=(40, 50, 80))
    d.rectangle([cx - 14 * s, h * 0.54, cx + 14 * s, h * 0.7], fill=(200, 150, 120))
    d.ellipse([cx - 36 * s, h * 0.22, cx + 36 * s, h * 0.62], fill=(215, 165, 130))
    d.chord([cx - 38 * s, h * 0.18, cx + 38 * s, h * 0.5], 180, 360, fill=(60, 40, 25))
    mouth = 2 + 3 * abs(math.sin(t * 50))
    d.ellipse([cx - 8 * s, h * 0.5 - mouth * s / 2, cx + 8 * s, h * 0.5 + mouth * s / 2], fill=(120, 50, 50))
    for ex in (-12, 12):
        d.ellipse([cx + ex * s - 4 * s, h * 0.38, cx + ex * s + 4 * s, h * 0.38 + 6 * s], fill=(40, 30, 30))
    if name:
        d.rectangle([0, h * 0.78, w * 0.8, h * 0.92], fill=(200, 90, 0))
        d.rectangle([0, h * 0.92, w * 0.8, h * 0.98], fill=(20, 20, 30))
        art.shadow_text(d, (8 * s, h * 0.785), name, art.font("helv-bold", int(16 * s)), (255, 255, 255))
        d.text((8 * s, h * 0.922), role, font=art.font("sans", max(7, int(9 * s))), fill=(230, 230, 230))
    return img


def sunset_warrior(w, h, rng, t=0.3):
    arr = art.vgradient(w, h, [(0, (60, 0, 40)), (0.5, (230, 60, 20)), (0.72, (255, 190, 60)), (1, (40, 10, 10))])
    img = art.to_image(arr)
    d = ImageDraw.Draw(img)
    s = h / 240.0
    r = h * 0.28
    d.ellipse([w * 0.5 - r, h * 0.72 - r - t * 10 * s, w * 0.5 + r, h * 0.72 + r - t * 10 * s], fill=(255, 220, 120))
    for k in range(6):
        y = h * 0.5 + k * 9 * s
        d.line([(w * 0.2, y), (w * 0.8, y)], fill=(230, 90, 30), width=max(1, int(2 * s)))
    ys = art.ridge_line(w, rng, h * 0.78, h * 0.03)
    d.polygon([(0, h)] + [(x, ys[x]) for x in range(w)] + [(w, h)], fill=(20, 5, 10))
    cx, cy = w * 0.38, h * 0.78
    sil = (15, 5, 10)
    d.polygon([(cx - 14 * s, cy), (cx - 6 * s, cy - 60 * s), (cx + 10 * s, cy - 60 * s), (cx + 16 * s, cy)], fill=sil)
    d.ellipse([cx - 8 * s, cy - 78 * s, cx + 10 * s, cy - 58 * s], fill=sil)
    d.polygon([(cx - 6 * s, cy - 58 * s), (cx - 44 * s, cy - 40 * s + t * 6 * s), (cx - 40 * s, cy - 36 * s), (cx - 4 * s, cy - 48 * s)],
              fill=sil)
    d.line([(cx + 8 * s, cy - 50 * s), (cx + 90 * s, cy - 110 * s)], fill=(235, 235, 255), width=max(1, int(3 * s)))
    d.line([(cx + 4 * s, cy - 46 * s), (cx + 14 * s, cy - 54 * s)], fill=sil, width=max(2, int(6 * s)))
    return img


def cockpit(w, h, rng, t=0.3):
    roll = math.sin(t * 4) * 0.25
    img = Image.new("RGB", (w, h))
    sky = art.to_image(art.vgradient(w * 2, h * 2, [(0, (40, 90, 200)), (0.5, (170, 210, 250)), (0.5, (90, 120, 60)),
                                                    (1, (40, 70, 30))]))
    d = ImageDraw.Draw(sky)
    for k in range(12):
        cx, cy = w * 2 * rng.random(), h * (0.3 + 0.6 * rng.random())
        for j in range(5):
            rr = (10 + 12 * rng.random()) * h / 240
            d.ellipse([cx + j * rr - rr * 2, cy - rr, cx + j * rr + rr, cy + rr], fill=(245, 248, 255))
    for k in range(30):
        y = h + k * 10 + (t * 200 % 20)
        d.line([(0, y + h * 0.1), (w * 2, y + h * 0.1)], fill=(70, 100, 50))
    sky = sky.rotate(math.degrees(roll), resample=Image.BICUBIC, center=(w, h))
    img.paste(sky.crop((w // 2, h // 2 - int(h * 0.1), w // 2 + w, h // 2 - int(h * 0.1) + h)))
    d = ImageDraw.Draw(img)
    hud = (120, 255, 120)
    cx, cy = w / 2, h * 0.42
    d.line([(cx - 30, cy), (cx - 8, cy)], fill=hud)
    d.line([(cx + 8, cy), (cx + 30, cy)], fill=hud)
    d.ellipse([cx - 4, cy - 4, cx + 4, cy + 4], outline=hud)
    for k in range(-3, 4):
        y = cy + k * h * 0.08
        d.line([(cx - 60, y), (cx - 40, y)], fill=hud)
        d.line([(cx + 40, y), (cx + 60, y)], fill=hud)
    fnt = art.font("mono-bold", max(7, int(h / 26)))
    d.text((8, 8), "ALT %05d" % (12500 + int(t * 800)), font=fnt, fill=hud)
    d.text((w - 80 * h / 240, 8), "SPD %03d" % (420 + int(t * 40)), font=fnt, fill=hud)
    d.polygon([(0, h), (0, h * 0.78), (w * 0.3, h * 0.72), (w * 0.7, h * 0.72), (w, h * 0.78), (w, h)], fill=(40, 42, 48))
    for k in range(4):
        x = w * (0.2 + 0.2 * k)
        d.ellipse([x - h * 0.05, h * 0.8, x + h * 0.05, h * 0.9], fill=(15, 15, 18), outline=(150, 150, 160))
        d.line([(x, h * 0.85), (x + h * 0.03 * math.cos(k + t * 3), h * 0.85 - h * 0.03 * math.sin(k + t * 3))], fill=(250, 250, 250))
    return img


def desktop(w, h, rng, t=0.3):
    img = Image.new("RGB", (w, h), (0, 128, 128))
    d = ImageDraw.Draw(img)
    s = max(1, int(h / 240))
    fnt = art.font("sans", max(7, int(h / 26)))
    fb = art.font("sans-bold", max(7, int(h / 26)))
    icons = ["Tune3D", "ZipRoom", "PadTest", "Shots", "Config"]
    for i, name in enumerate(icons):
        x, y = 8 * s, 8 * s + i * 44 * s
        col = [(240, 200, 40), (200, 80, 200), (80, 200, 80), (80, 160, 250), (230, 90, 60)][i]
        d.rectangle([x + 6 * s, y, x + 30 * s, y + 24 * s], fill=col, outline=(0, 0, 0))
        d.rectangle([x + 10 * s, y + 4 * s, x + 26 * s, y + 12 * s], fill=(255, 255, 255))
        d.text((x, y + 26 * s), name, font=fnt, fill=(255, 255, 255))
    wx0, wy0, wx1, wy1 = int(w * 0.25), int(h * 0.12), int(w * 0.95), int(h * 0.82)
    d.rectangle([wx0, wy0, wx1, wy1], fill=(192, 192, 192), outline=(0, 0, 0))
    d.line([(wx0 + 1, wy0 + 1), (wx1 - 1, wy0 + 1)], fill=(255, 255, 255))
    d.rectangle([wx0 + 3, wy0 + 3, wx1 - 3, wy0 + 3 + 14 * s], fill=(0, 0, 128))
    d.text((wx0 + 6, wy0 + 4), "Tune3D Setup", font=fb, fill=(255, 255, 255))
    by = wy0 + 24 * s
    for i, label in enumerate(["Detect card", "Benchmark", "Resolution", "Texture cache"]):
        y = by + i * 22 * s
        d.text((wx0 + 10, y), label, font=fnt, fill=(0, 0, 0))
        d.rectangle([wx0 + int((wx1 - wx0) * 0.5), y, wx1 - 12, y + 12 * s], fill=(255, 255, 255), outline=(128, 128, 128))
        fill = int((wx1 - 12 - wx0 - (wx1 - wx0) * 0.5) * min(1.0, (t * 1.5 + i * 0.2) % 1.2))
        d.rectangle([wx0 + int((wx1 - wx0) * 0.5) + 1, y + 1, wx0 + int((wx1 - wx0) * 0.5) + fill, y + 12 * s - 1],
                    fill=(0, 0, 160))
    d.rectangle([wx1 - 70 * s, wy1 - 22 * s, wx1 - 10 * s, wy1 - 6 * s], fill=(192, 192, 192), outline=(0, 0, 0))
    d.text((wx1 - 56 * s, wy1 - 21 * s), "OK", font=fb, fill=(0, 0, 0))
    d.rectangle([0, h - 16 * s, w, h], fill=(192, 192, 192))
    d.line([(0, h - 16 * s), (w, h - 16 * s)], fill=(255, 255, 255))
    d.rectangle([2, h - 14 * s, 50 * s, h - 2], fill=(192, 192, 192), outline=(0, 0, 0))
    d.text((6, h - 14 * s), "Start", font=fb, fill=(0, 0, 0))
    return img


def webpage(w, h, rng, t=0.3, site="TESSALY ONLINE"):
    img = Image.new("RGB", (w, h), (192, 192, 192))
    d = ImageDraw.Draw(img)
    s = max(1, int(h / 240))
    fnt = art.font("sans", max(7, int(h / 28)))
    d.rectangle([0, 0, w, 14 * s], fill=(0, 0, 128))
    d.text((4, 1), "Tessaly Online - Web Browser", font=art.font("sans-bold", max(7, int(h / 28))), fill=(255, 255, 255))
    d.rectangle([4, 18 * s, w - 4, 30 * s], fill=(255, 255, 255), outline=(128, 128, 128))
    d.text((8, 19 * s), "http://www.tessaly.example/", font=fnt, fill=(0, 0, 0))
    top = 34 * s
    page = art.to_image(art.vgradient(w - 8, h - top - 4, [(0, (0, 0, 0)), (1, (30, 0, 40))]))
    img.paste(page, (4, top))
    d = ImageDraw.Draw(img)
    d.rectangle([4, top, int(w * 0.28), h - 4], fill=(50, 20, 60))
    for i, link in enumerate(["News", "Reviews", "Previews", "Cheats", "Forum", "Subscribe"]):
        d.text((10, top + 8 * s + i * 16 * s), link, font=fnt, fill=(255, 255, 0) if i else (0, 255, 255))
        d.line([(10, top + 19 * s + i * 16 * s), (10 + 40 * s, top + 19 * s + i * 16 * s)], fill=(255, 255, 0))
    art.chrome_text(img, (int(w * 0.32), top + 4 * s), site, art.font("gothic", max(10, int(h / 11))))
    d = ImageDraw.Draw(img)
    y = top + int(h / 6)
    for k in range(8):
        ln = int((w * 0.6) * (0.6 + 0.4 * rng.random()))
        d.rectangle([int(w * 0.32), y + k * 9 * s, int(w * 0.32) + ln, y + k * 9 * s + 3 * s], fill=(150, 150, 170))
    px = int(w * 0.32)
    thumb = space(int(w * 0.3), int(h * 0.25), rng, t)
    img.paste(thumb, (px, h - 4 - thumb.size[1] - 4 * s))
    blink = (255, 0, 0) if int(t * 8) % 2 == 0 else (255, 255, 0)
    d.text((px + thumb.size[0] + 6 * s, h - 30 * s), "NEW!", font=art.font("sans-bold", max(8, int(h / 18))), fill=blink)
    return img


def levelmap(w, h, rng, t=0.3):
    img = Image.new("RGB", (w, h), (14, 16, 30))
    d = ImageDraw.Draw(img)
    g = max(6, int(h / 24))
    for x in range(0, w, g):
        d.line([(x, 0), (x, h)], fill=(24, 30, 60))
    for y in range(0, h, g):
        d.line([(0, y), (w, y)], fill=(24, 30, 60))
    rooms = []
    for k in range(9):
        rw, rh = int(rng.integers(3, 7)) * g, int(rng.integers(2, 5)) * g
        rx, ry = int(rng.integers(0, max(1, (w - rw) // g))) * g, int(rng.integers(0, max(1, (h - rh) // g))) * g
        rooms.append((rx, ry, rw, rh))
    for a, b in zip(rooms, rooms[1:]):
        ax, ay = a[0] + a[2] // 2, a[1] + a[3] // 2
        bx, by = b[0] + b[2] // 2, b[1] + b[3] // 2
        d.line([(ax, ay), (bx, ay), (bx, by)], fill=(120, 120, 140), width=max(2, g // 2))
    for i, (rx, ry, rw, rh) in enumerate(rooms):
        col = [(60, 90, 160), (160, 70, 60), (70, 140, 80), (150, 130, 50)][i % 4]
        d.rectangle([rx, ry, rx + rw, ry + rh], fill=col, outline=(220, 220, 240))
    for k in range(10):
        r = rooms[k % len(rooms)]
        x = r[0] + g // 2 + int(rng.random() * max(1, r[2] - g))
        y = r[1] + g // 2 + int(rng.random() * max(1, r[3] - g))
        d.ellipse([x - 2, y - 2, x + 2, y + 2], fill=(255, 230, 60) if k % 3 else (255, 60, 60))
    px, py = rooms[0][0] + rooms[0][2] // 2, rooms[0][1] + rooms[0][3] // 2
    d.polygon([(px, py - g // 2), (px - g // 3, py + g // 3), (px + g // 3, py + g // 3)], fill=(0, 255, 120))
    return img


SCENES = {
    "space": space, "battlefield": battlefield, "racetrack": racetrack, "dungeon": dungeon,
    "underwater": underwater, "city": city_night, "snow": snow, "arena": arena, "puzzle": puzzle,
    "studio": studio, "sunset": sunset_warrior, "cockpit": cockpit, "desktop": desktop,
    "webpage": webpage, "levelmap": levelmap,
    "rally": lambda w, h, rng, t=0.3: racetrack(w, h, rng, t, sky=((120, 160, 210), (230, 210, 170))),
    "nightrace": lambda w, h, rng, t=0.3: racetrack(w, h, rng, t, sky=((0, 0, 20), (60, 20, 80)), night=True),
}


def render(kind, w, h, seed, t=0.3, **kw):
    rng = np.random.default_rng(seed)
    return SCENES[kind](w, h, rng, t, **kw) if kw else SCENES[kind](w, h, rng, t)
