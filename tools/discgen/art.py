# SPDX-License-Identifier: GPL-3.0-or-later
"""Drawing helpers: metal, bevels, gradients, lettering and noise, all from seeded generators."""

import math
import os

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

FONT_DIRS = ["/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/opentype/urw-base35"]
FONTS = {
    "sans": "DejaVuSans.ttf",
    "sans-bold": "DejaVuSans-Bold.ttf",
    "sans-boldit": "DejaVuSans-BoldOblique.ttf",
    "mono-bold": "DejaVuSansMono-Bold.ttf",
    "serif-bold": "DejaVuSerif-Bold.ttf",
    "gothic": "URWGothic-Demi.otf",
    "gothic-it": "URWGothic-DemiOblique.otf",
    "narrow": "NimbusSansNarrow-Bold.otf",
    "narrow-it": "NimbusSansNarrow-BoldOblique.otf",
    "helv-bold": "NimbusSans-Bold.otf",
    "helv-boldit": "NimbusSans-BoldItalic.otf",
    "book": "URWBookman-Demi.otf",
    "roman-bold": "P052-Bold.otf",
    "serif-it": "C059-BdIta.otf",
}
_font_cache = {}


def font(name, size):
    keyname = (name, size)
    if keyname not in _font_cache:
        fname = FONTS[name]
        for d in FONT_DIRS:
            p = os.path.join(d, fname)
            if os.path.exists(p):
                _font_cache[keyname] = ImageFont.truetype(p, size)
                break
        else:
            raise SystemExit("font %s not found; run tools/setup-generator.sh" % fname)
    return _font_cache[keyname]


def clamp8(a):
    return np.clip(a, 0, 255).astype(np.uint8)


def vgradient(w, h, stops):
    """Vertical gradient through colour stops [(pos 0..1, (r,g,b)), ...]."""
    ys = np.linspace(0.0, 1.0, h)
    out = np.zeros((h, w, 3), dtype=np.float64)
    pos = [s[0] for s in stops]
    for c in range(3):
        col = np.interp(ys, pos, [s[1][c] for s in stops])
        out[:, :, c] = col[:, None]
    return out


def hgradient(w, h, stops):
    return vgradient(h, w, stops).transpose(1, 0, 2)


def to_image(arr):
    return Image.fromarray(clamp8(arr), "RGB")


def brushed(w, h, rng, base=(150, 154, 162), strength=14, horizontal=True):
    """Brushed metal: streaks along one axis plus a soft sheen."""
    n = rng.normal(0, 1, (h, w))
    k = 31
    kernel = np.ones(k) / k
    if horizontal:
        n = np.apply_along_axis(lambda r: np.convolve(np.concatenate([r[-k:], r, r[:k]]), kernel, "same")[k:-k], 1, n)
    else:
        n = np.apply_along_axis(lambda r: np.convolve(np.concatenate([r[-k:], r, r[:k]]), kernel, "same")[k:-k], 0, n)
    n = n / (n.std() + 1e-9)
    sheen = vgradient(w, h, [(0, (34,) * 3), (0.45, (-6,) * 3), (0.55, (-22,) * 3), (1, (10,) * 3)])
    arr = np.array(base, dtype=np.float64)[None, None, :] + sheen + n[:, :, None] * strength * 0.5
    return arr


def bevel(arr, x0, y0, x1, y1, width=3, light=60, dark=-70, inset=False):
    """Raises (or sinks) a rectangle by lightening one pair of edges and darkening the other."""
    if inset:
        light, dark = dark, light
    for i in range(width):
        f = 1.0 - i / max(1, width)
        arr[y0 + i, x0 + i:x1 - i] += light * f
        arr[y0 + i:y1 - i, x0 + i] += light * f
        arr[y1 - 1 - i, x0 + i:x1 - i] += dark * f
        arr[y0 + i:y1 - i, x1 - 1 - i] += dark * f
    return arr


def rivet(draw, x, y, r=3):
    draw.ellipse([x - r, y - r, x + r, y + r], fill=(70, 72, 78))
    draw.ellipse([x - r + 1, y - r + 1, x + r - 2, y + r - 2], fill=(215, 218, 224))
    draw.point((x - 1, y - 1), fill=(250, 250, 250))


def text_size(draw, txt, fnt):
    b = draw.textbbox((0, 0), txt, font=fnt)
    return b[2] - b[0], b[3] - b[1], b[0], b[1]


def shadow_text(draw, xy, txt, fnt, fill, shadow=(0, 0, 0), offset=(1, 1), outline=None, anchor="la"):
    x, y = xy
    if outline is not None:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                if dx or dy:
                    draw.text((x + dx, y + dy), txt, font=fnt, fill=outline, anchor=anchor)
    if shadow is not None:
        draw.text((x + offset[0], y + offset[1]), txt, font=fnt, fill=shadow, anchor=anchor)
    draw.text((x, y), txt, font=fnt, fill=fill, anchor=anchor)


def chrome_text(img, xy, txt, fnt, top=(255, 250, 220), mid=(255, 150, 20), bottom=(140, 40, 0),
                outline=(20, 10, 0), anchor="la", glow=None):
    """Lettering filled with a vertical gradient, outlined; the period's favourite logo look."""
    w, h = img.size
    m = Image.new("L", (w, h), 0)
    ImageDraw.Draw(m).text(xy, txt, font=fnt, fill=255, anchor=anchor)
    bbox = m.getbbox()
    if bbox is None:
        return
    if glow is not None:
        g = m.filter(ImageFilter.MaxFilter(5)).filter(ImageFilter.GaussianBlur(3))
        img.paste(Image.new("RGB", (w, h), glow), (0, 0), g)
    if outline is not None:
        o = m.filter(ImageFilter.MaxFilter(3))
        img.paste(Image.new("RGB", (w, h), outline), (0, 0), o)
    y0, y1 = bbox[1], bbox[3]
    grad = np.zeros((h, w, 3))
    hh = max(1, y1 - y0)
    g = vgradient(w, hh, [(0, top), (0.5, mid), (0.52, tuple(int(c * 0.8) for c in mid)), (1, bottom)])
    grad[y0:y1] = g
    img.paste(to_image(grad), (0, 0), m)


def noise_field(w, h, rng, octaves=5, base=4):
    """Smooth fractal noise in 0..1, from bilinear upsampled random grids."""
    acc = np.zeros((h, w))
    amp = 1.0
    total = 0.0
    for o in range(octaves):
        gw, gh = base * 2 ** o + 1, base * 2 ** o + 1
        grid = rng.random((gh, gw))
        im = Image.fromarray((grid * 255).astype(np.uint8), "L").resize((w, h), Image.BICUBIC)
        acc += np.asarray(im, dtype=np.float64) / 255.0 * amp
        total += amp
        amp *= 0.5
    acc /= total
    acc -= acc.min()
    acc /= max(1e-9, acc.max())
    return acc


def ridge_line(w, rng, base, rough, octaves=6):
    """A 1-D fractal line of heights for mountain ranges and horizons."""
    ys = np.zeros(w)
    amp = rough
    for o in range(octaves):
        n = 2 ** (o + 2) + 1
        pts = rng.uniform(-1, 1, n)
        ys += np.interp(np.linspace(0, n - 1, w), np.arange(n), pts) * amp
        amp *= 0.5
    return base + ys


def starfield(img, rng, count, region=None):
    w, h = img.size
    d = ImageDraw.Draw(img)
    x0, y0, x1, y1 = region or (0, 0, w, h)
    for _ in range(count):
        x = int(rng.integers(x0, x1))
        y = int(rng.integers(y0, y1))
        b = int(rng.integers(90, 256))
        tint = rng.choice([0, 1, 2])
        col = [b, b, b]
        col[tint] = min(255, b + 20)
        d.point((x, y), fill=tuple(col))
        if b > 240 and rng.random() < 0.3:
            d.point((x + 1, y), fill=(b // 2,) * 3)
            d.point((x - 1, y), fill=(b // 2,) * 3)
            d.point((x, y + 1), fill=(b // 2,) * 3)
            d.point((x, y - 1), fill=(b // 2,) * 3)


def planet(img, cx, cy, r, base, rng, light=(-0.6, -0.5), bands=True, ring=None):
    w, h = img.size
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float64)
    dx, dy = (xx - cx) / r, (yy - cy) / r
    d2 = dx * dx + dy * dy
    inside = d2 <= 1.0
    dz = np.sqrt(np.clip(1 - d2, 0, 1))
    lx, ly = light
    lz = math.sqrt(max(0.0, 1 - lx * lx - ly * ly))
    shade = np.clip(dx * lx + dy * ly + dz * lz, 0, 1) * 0.9 + 0.1
    tex = noise_field(w, h, rng, octaves=4, base=3)
    if bands:
        tex = 0.6 * tex + 0.4 * (0.5 + 0.5 * np.sin(dy * 9 + tex * 4))
    col = np.array(base, dtype=np.float64)[None, None, :] * (0.6 + 0.6 * tex[:, :, None]) * shade[:, :, None]
    arr = np.asarray(img, dtype=np.float64).copy()
    # A thin bright rim on the lit side makes the atmosphere.
    rim = inside & (d2 > 0.9) & ((dx * lx + dy * ly) > 0)
    arr[inside] = col[inside]
    arr[rim] = arr[rim] * 0.6 + np.array([180, 210, 255]) * 0.4
    out = to_image(arr)
    if ring:
        d = ImageDraw.Draw(out)
        rx, ry = r * 1.9, r * 0.45
        for k in range(5):
            c = tuple(int(v * (0.7 + 0.07 * k)) for v in ring)
            d.ellipse([cx - rx + k * 3, cy - ry + k, cx + rx - k * 3, cy + ry - k], outline=c, width=1)
    img.paste(out)


def vignette(arr, strength=0.45):
    h, w = arr.shape[:2]
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float64)
    d = np.sqrt(((xx - w / 2) / (w / 2)) ** 2 + ((yy - h / 2) / (h / 2)) ** 2) / math.sqrt(2)
    return arr * (1 - strength * d ** 2)[:, :, None]


def scanlines(arr, every=2, amount=0.12):
    arr = arr.copy()
    arr[::every] *= (1 - amount)
    return arr


def supersample(draw_fn, w, h, factor=2):
    """Calls draw_fn(W, H) -> Image at a larger size and shrinks the result smoothly."""
    big = draw_fn(w * factor, h * factor)
    return big.resize((w, h), Image.LANCZOS)


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))
