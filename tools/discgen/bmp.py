# SPDX-License-Identifier: GPL-3.0-or-later
"""Saving pictures as the BMP files the menu reads, with colour keys that stay exact.

A picture is drawn in RGB together with a mask of the pixels that must show the colour key.
Saving writes the key into exactly those pixels and moves every other pixel that happens to
equal the key by one step, so that nothing else turns transparent by accident.  8-bit files
get an adaptive palette for the drawn pixels plus one entry reserved for the key.
"""

import numpy as np
from PIL import Image


def _nudge_off_key(arr, mask, key):
    """Moves unmasked pixels equal to `key` one step away from it."""
    key = np.array(key, dtype=np.int16)
    hit = np.all(arr == key, axis=-1) & ~mask
    if hit.any():
        fixed = key.copy()
        # Step towards the middle so that white becomes 254 and black becomes 1.
        fixed = np.where(fixed >= 128, fixed - 1, fixed + 1)
        arr[hit] = fixed
    return arr


def _prepare(img, mask, key):
    arr = np.asarray(img.convert("RGB"), dtype=np.int16).copy()
    if mask is None:
        mask = np.zeros(arr.shape[:2], dtype=bool)
    mask = np.asarray(mask, dtype=bool)
    if key is not None:
        arr = _nudge_off_key(arr, mask, key)
        arr[mask] = key
    return arr.astype(np.uint8), mask


def save_bmp(path, img, bits=24, key=None, mask=None, keys_to_avoid=()):
    """Writes `img` as a 24-bit or 8-bit BMP.

    key: the colour key (r, g, b) to put into the masked pixels, or None for an opaque picture.
    keys_to_avoid: further colours no drawn pixel may have (the white and black of pictures
    whose list decides the key).
    """
    arr, mask = _prepare(img, mask, key)
    arr16 = arr.astype(np.int16)
    for extra in keys_to_avoid:
        arr16 = _nudge_off_key(arr16, mask, extra)
    arr = arr16.astype(np.uint8)
    if bits == 24:
        Image.fromarray(arr, "RGB").save(path, format="BMP")
        return
    if bits != 8:
        raise ValueError("bits must be 8 or 24")
    rgb = Image.fromarray(arr, "RGB")
    reserve = 1 if key is not None else 0
    pal_img = rgb.quantize(colors=256 - reserve, method=Image.Quantize.MEDIANCUT,
                           dither=Image.Dither.NONE)
    idx = np.asarray(pal_img, dtype=np.uint8).copy()
    palette = list(pal_img.getpalette()[: 3 * (256 - reserve)])
    palette += [0] * (3 * 256 - len(palette))
    avoid = [tuple(k) for k in keys_to_avoid] + ([tuple(key)] if key is not None else [])
    # A palette entry that came out equal to a key colour would make drawn pixels transparent.
    for i in range(256 - reserve):
        entry = tuple(palette[3 * i: 3 * i + 3])
        if entry in avoid:
            palette[3 * i: 3 * i + 3] = [c - 1 if c >= 128 else c + 1 for c in entry]
    if key is not None:
        kidx = 255
        palette[3 * kidx: 3 * kidx + 3] = list(key)
        idx[mask] = kidx
    out = Image.fromarray(idx, "P")
    out.putpalette(palette)
    out.save(path, format="BMP")


def corner_mask(w, h, radius):
    """Mask of the four rounded-off corners of a w x h rectangle (True outside the rounding)."""
    yy, xx = np.mgrid[0:h, 0:w]
    m = np.zeros((h, w), dtype=bool)
    for cx, cy in ((radius, radius), (w - 1 - radius, radius), (radius, h - 1 - radius),
                   (w - 1 - radius, h - 1 - radius)):
        inx = (xx < radius) if cx == radius else (xx > w - 1 - radius)
        iny = (yy < radius) if cy == radius else (yy > h - 1 - radius)
        d2 = (xx - cx) ** 2 + (yy - cy) ** 2
        m |= inx & iny & (d2 > radius * radius)
    return m
