# SPDX-License-Identifier: GPL-3.0-or-later
"""The Database folder: thumbnails, banners, background sprites, feature pictures, the banner
adverts and every control file of the issue, plus the Exes folder the features launch from."""

import os

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

from . import art, programs, scenes
from .bmp import corner_mask, save_bmp
from .issue import BANNER_SLOTS, EXTRA_TITLES, FEATURES, SITE

COLOURS = {"clFuchsia": (255, 0, 255), "clLime": (0, 255, 0), "clAqua": (0, 255, 255),
           "clYellow": (255, 255, 0), "clBlack": (0, 0, 0)}
KIND_TAGS = [("demo", "PLAYABLE DEMO"), ("interview", "INTERVIEW"), ("strategy", "STRATEGY GUIDE"),
             ("patches", "PATCHES"), ("tools", "UTILITIES"), ("maps", "NEW MAPS"), ("av", "MOVIE"),
             ("url", "ON THE WEB")]
CRLF = "\r\n"


def write_lines(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write((CRLF.join(lines) + CRLF).encode("ascii"))


def tag_of(f):
    for key, tag in KIND_TAGS:
        if f.get(key):
            return "PREVIEW" if key in ("interview",) and not f.get("demo") and f.get("strategy") is None else tag
    return "PREVIEW"


def wrap(draw, text, fnt, width):
    words, lines, cur = text.split(), [], ""
    for w in words:
        probe = (cur + " " + w).strip()
        if art.text_size(draw, probe, fnt)[0] <= width or not cur:
            cur = probe
        else:
            lines.append(cur)
            cur = w
    if cur:
        lines.append(cur)
    return lines


def box_art(f, n, lit):
    """A game box seen slightly from the left: spine, cover art, title band. Returns img, mask."""
    rng = np.random.default_rng(1000 + n)
    bw = 84 + int(rng.integers(0, 4)) * 4
    bh = 116 + int(rng.integers(0, 4)) * 5
    W, H = bw + 14, bh + 10
    spine = 8
    img = Image.new("RGB", (W, H), (0, 0, 0))
    mask = Image.new("L", (W, H), 0)
    x0, y0 = spine + 2, 3
    accent = [(230, 40, 30), (255, 150, 0), (40, 120, 255), (30, 180, 90), (200, 40, 200), (250, 210, 40)][n % 6]
    cover = Image.new("RGB", (bw, bh), accent)
    art_h = int(bh * 0.66)
    pic = scenes.render(f["scene"], bw * 2, art_h * 2, 500 + n, 0.35).resize((bw, art_h), Image.LANCZOS)
    cover.paste(pic, (0, 11))
    d = ImageDraw.Draw(cover)
    d.rectangle([0, 0, bw, 10], fill=(16, 16, 22))
    d.text((3, 1), "CD-ROM", font=art.font("narrow", 9), fill=(230, 230, 235))
    d.rectangle([bw - 16, 1, bw - 3, 9], fill=accent)
    d.text((bw - 9, 5), "PC", font=art.font("narrow", 8), fill=(0, 0, 0), anchor="mm")
    band_top = 11 + art_h
    cover.paste(art.to_image(art.vgradient(bw, bh - band_top, [(0, (20, 20, 28)), (1, (4, 4, 8))])), (0, band_top))
    d.line([(0, band_top), (bw, band_top)], fill=accent, width=2)
    fnt = art.font("narrow", 13)
    lines = wrap(d, f["title"].upper(), fnt, bw - 6)
    if len(lines) > 2:
        fnt = art.font("narrow", 11)
        lines = wrap(d, f["title"].upper(), fnt, bw - 6)
    ty = band_top + 3 + (2 - len(lines)) * 6
    for i, line in enumerate(lines[:2]):
        tmp = Image.new("RGB", (bw, 16), (0, 0, 0))
        art.chrome_text(tmp, (bw // 2, 8), line, fnt, anchor="mm", top=(255, 255, 230),
                        mid=art.lerp(accent, (255, 255, 255), 0.3), bottom=art.lerp(accent, (0, 0, 0), 0.4),
                        outline=(0, 0, 0))
        m = Image.new("L", (bw, 16), 0)
        ImageDraw.Draw(m).text((bw // 2, 8), line, font=fnt, fill=255, anchor="mm")
        cover.paste(tmp, (0, ty + i * 14), m.filter(ImageFilter.MaxFilter(3)))
    if lit:
        a = np.asarray(cover, dtype=np.float64) * 1.18 + 12
        cover = art.to_image(a)
        d = ImageDraw.Draw(cover)
        d.rectangle([0, 0, bw - 1, bh - 1], outline=(255, 150, 0), width=2)
        d.rectangle([bw - 34, band_top - 12, bw - 3, band_top - 2], fill=(255, 150, 0))
        d.text((bw - 18, band_top - 7), "VIEW", font=art.font("narrow", 9), fill=(20, 10, 0), anchor="mm")
    else:
        d.rectangle([0, 0, bw - 1, bh - 1], outline=(10, 10, 14))
    # Spine: a darker, slanted strip on the left for the box's depth.
    sp = np.asarray(cover.resize((spine, bh)), dtype=np.float64) * 0.45
    spine_img = art.to_image(sp)
    for yy in range(bh):
        pass
    img.paste(spine_img, (2, y0 + 3))
    md = ImageDraw.Draw(mask)
    md.polygon([(2, y0 + 3), (x0, y0), (x0, y0 + bh), (2, y0 + bh - 3)], fill=255)
    # Shadow falls to the lower right.
    shadow_box = [x0 + 4, y0 + 5, x0 + bw + 3, y0 + bh + 4]
    ImageDraw.Draw(img).rectangle(shadow_box, fill=(8, 8, 12))
    md.rectangle(shadow_box, fill=255)
    img.paste(cover, (x0, y0))
    md.rectangle([x0, y0, x0 + bw - 1, y0 + bh - 1], fill=255)
    spine_mask = Image.new("L", (W, H), 0)
    ImageDraw.Draw(spine_mask).polygon([(2, y0 + 3), (x0, y0), (x0, y0 + bh), (2, y0 + bh - 3)], fill=255)
    img.paste(spine_img.resize((spine, bh)), (2, y0), Image.fromarray(np.asarray(spine_mask)[y0:y0 + bh, 2:2 + spine]))
    return img, np.asarray(mask) == 0


def jewel_case(f, n, lit):
    """A CD case, square and opaque: used for the feature whose thumbnail has no colour key."""
    W, H = 104, 104
    img = Image.new("RGB", (W, H), (30, 32, 40))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, W - 1, H - 1], fill=(70, 74, 86))
    d.rectangle([2, 2, 10, H - 3], fill=(40, 42, 50))
    pic = scenes.render(f["scene"], 180, 180, 500 + n, 0.35).resize((90, 90), Image.LANCZOS)
    img.paste(pic, (12, 7))
    d.rectangle([12, 66, 101, 96], fill=(10, 10, 14))
    fnt = art.font("narrow", 12)
    for i, line in enumerate(wrap(d, f["title"].upper(), fnt, 86)[:2]):
        art.chrome_text(img, (57, 74 + i * 12), line, fnt, anchor="mm", outline=(0, 0, 0))
    d = ImageDraw.Draw(img)
    glare = (255, 150, 0) if lit else (200, 210, 230)
    d.line([(14, 8), (40, 8)], fill=glare)
    d.rectangle([0, 0, W - 1, H - 1], outline=glare if lit else (20, 20, 24), width=2 if lit else 1)
    return img, None


def banner(f, n):
    w, h = 330, 40
    rng = np.random.default_rng(2000 + n)
    arr = art.brushed(w, h, rng, base=(120, 126, 140))
    art.bevel(arr, 0, 0, w, h, width=2)
    arr[5:h - 5, 6:w - 6] = art.vgradient(w - 12, h - 10, [(0, (14, 20, 50)), (1, (2, 4, 16))])
    art.bevel(arr, 6, 5, w - 6, h - 5, width=1, inset=True)
    img = art.to_image(arr)
    art.chrome_text(img, (14, h // 2), f["title"].upper(), art.font("helv-boldit", 19), anchor="lm",
                    glow=(200, 60, 0))
    d = ImageDraw.Draw(img)
    tag = tag_of(f)
    tw = art.text_size(d, tag, art.font("narrow", 10))[0]
    d.rectangle([w - tw - 20, 10, w - 10, h - 11], fill=(255, 140, 0))
    d.text((w - 15 - tw // 2 - 1, h // 2), tag, font=art.font("narrow", 10), fill=(20, 8, 0), anchor="mm")
    return img, corner_mask(w, h, 6)


def bg_sprites():
    out = []
    rng = np.random.default_rng(77)
    # 0: a dim ringed planet on black.
    w, h = 150, 110
    img = Image.new("RGB", (w, h), (0, 0, 0))
    scenes_rng = np.random.default_rng(78)
    art.planet(img, 75, 55, 34, (60, 80, 150), scenes_rng, ring=(90, 110, 170))
    out.append((img, np.all(np.asarray(img) == 0, axis=-1), "clBlack"))
    # 1: the magazine's emblem, a steel T in a ring.
    w, h = 110, 110
    img = Image.new("RGB", (w, h), (255, 0, 255))
    d = ImageDraw.Draw(img)
    d.ellipse([4, 4, 105, 105], fill=(34, 44, 90))
    d.ellipse([12, 12, 97, 97], fill=(18, 24, 56))
    d.polygon([(28, 30), (82, 30), (82, 44), (62, 44), (62, 84), (48, 84), (48, 44), (28, 44)], fill=(60, 80, 140))
    out.append((img, np.all(np.asarray(img) == (255, 0, 255), axis=-1), "clFuchsia"))
    # 2: a comet streaking across.
    w, h = 160, 60
    img = Image.new("RGB", (w, h), (0, 255, 0))
    m = Image.new("L", (w, h), 0)
    md = ImageDraw.Draw(m)
    md.polygon([(4, 30), (130, 20), (150, 30), (130, 40)], fill=255)
    md.ellipse([124, 18, 154, 42], fill=255)
    tail = art.to_image(art.hgradient(w, h, [(0, (20, 30, 70)), (0.8, (90, 130, 200)), (1, (200, 220, 255))]))
    img.paste(tail, (0, 0), m)
    out.append((img, np.asarray(m) == 0, "clLime"))
    return out


def gif_banner(path, headline, sub, colours, seed, loop):
    rng = np.random.default_rng(seed)
    bg, fg = colours
    frames = []
    w, h = 130, 30
    fh = art.font("helv-bold", 15)
    fs = art.font("narrow", 10)
    for i in range(10):
        img = Image.new("RGB", (w, h), bg)
        d = ImageDraw.Draw(img)
        for k in range(6):
            x = (k * 26 + i * 5) % (w + 20) - 10
            d.line([(x, 0), (x - 12, h)], fill=art.lerp(bg, (255, 255, 255), 0.12), width=6)
        d.rectangle([0, 0, w - 1, h - 1], outline=fg)
        if i < 5:
            col = fg if i % 2 == 0 else (255, 255, 255)
            art.shadow_text(d, (w // 2, 15 - (2 - abs(2 - i))), headline, fh, col, anchor="mm")
        else:
            art.shadow_text(d, (w // 2, 9), headline, art.font("helv-bold", 12), fg, anchor="mm")
            col = (255, 255, 255) if i % 2 else fg
            d.text((w // 2, 22), sub, font=fs, fill=col, anchor="mm")
        frames.append(img.quantize(colors=32, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE))
    kw = dict(save_all=True, append_images=frames[1:], duration=[120] * 5 + [400] * 5, disposal=1, optimize=False)
    if loop is not None:
        kw["loop"] = loop
    frames[0].save(path, **kw)


# --- feature files ------------------------------------------------------------------------

TEXT_KEYS = [("intro", "*FeatureTextBegin", "*FeatureTextEnd"), ("demos", "*DemoTextBegin", "*DemoTextEnd"),
             ("patches", "*PatchesTextBegin", "*PatchesTextEnd"), ("tools", "*ToolsTextBegin", "*ToolsTextEnd"),
             ("maps", "*MapsTextBegin", "*MapsTextEnd"),
             ("interviews", "*InterviewsTextBegin", "*InterviewsTextEnd"),
             ("strategy", "*StrategyTextBegin", "*StrategyTextEnd"), ("av", "*AVTextBegin", "*AVTextEnd")]


def comma_list(entries):
    if not entries:
        return "*NONE"
    items = []
    for name, target in entries:
        items.append('"%s"' % name.replace('"', '""') if (" " in name or '"' in name) else name)
        items.append(target)
    return ", ".join(items)


def feature_lines(f):
    lines = ["*FeatureTitle", f["title"],
             "*Demo Path", comma_list(f.get("demo")),
             "*Patches Path", comma_list(f.get("patches")),
             "*Tools Path", comma_list(f.get("tools")),
             "*MapsGif", comma_list(f.get("maps")),
             "*StrategyGif", comma_list(f.get("strategy")),
             "*InterviewMoviePath", f.get("interview") or "*NONE",
             "*AVMoviePath", f.get("av") or "*NONE",
             "*FeatureMovie", f.get("movie") or "*NONE",
             "*FeatureImage", f["pic"][0] if f.get("pic") else "*NONE",
             "*FeatureURL", f.get("url") or "*NONE"]
    if f.get("notpreview"):
        lines.append("*NOTPREVIEW")
    if f.get("previewme"):
        lines.append("*PREVIEWME")
    texts = f["texts"]
    for key, begin, end in TEXT_KEYS:
        lines.append(begin)
        paras = texts.get(key)
        if paras:
            for i, p in enumerate(paras):
                if i:
                    lines.append("")
                lines.append(p)
        else:
            lines.append("*NONE")
        lines.append(end)
    return lines


def extra_feature(i, title, scene):
    """A generated feature for the large issue, cycling through every section kind."""
    slug = "".join(ch for ch in title.lower() if ch.isalpha())[:8]
    kind = i % 5
    f = dict(title=title, scene=scene, pic=("x%s.bmp" % slug, 320, 240, 8),
             xpr=["clFuchsia", "clLime", "clAqua", "clYellow"][i % 4])
    intro = ["%s is one of the games we could not fit into the main pages this month, so here it is on the "
             "disc instead. The team behind it promises a finished game early next year." % title,
             "Our first impressions: a confident look, controls that need a little work, and a lot of promise."]
    texts = {"intro": intro}
    if kind == 0:
        f["demo"] = [("Install", "Demos/Extra/%s.txt" % slug)]
        texts["demos"] = ["The demo of %s installs to your hard drive; read the file for the keys." % title]
    elif kind == 1:
        f["patches"] = [("Patch", "Patches/Extra/%s.txt" % slug), ("Notes", "Patches/Extra/%snotes.txt" % slug)]
        texts["patches"] = ["The latest patch for %s, with the developer's notes." % title]
        f["notpreview"] = True
    elif kind == 2:
        f["maps"] = [("Map%d" % k, "Maps/Extra/%s%d.map" % (slug, k)) for k in range(1, 5)]
        texts["maps"] = ["Four maps for %s from our readers." % title]
    elif kind == 3:
        f["strategy"] = [("Guide", "Strategy/Extra/%s.txt" % slug)]
        texts["strategy"] = ["Our guide to the first half of %s." % title]
        f["interview"] = "ashen.mpg"
        texts["interviews"] = ["The developers of %s talk about their plans." % title]
    else:
        f["av"] = "apex.avi"
        f["movie"] = "starfall.avi"
        f["url"] = SITE + slug + "/"
        texts["av"] = ["A short film of %s in motion." % title]
    f["texts"] = texts
    return f


def issue_features(count):
    """The first `count` features: the issue's own, then generated ones up to 26."""
    feats = []
    for f in FEATURES:
        g = dict(f)
        texts = {"intro": f["intro"]}
        for key in ("demos", "patches", "tools", "maps", "interviews", "strategy", "av"):
            if f.get("t_" + key):
                texts[key] = f["t_" + key]
        g["texts"] = texts
        feats.append(g)
    i = 0
    while len(feats) < count:
        title, scene = EXTRA_TITLES[i % len(EXTRA_TITLES)]
        if i >= len(EXTRA_TITLES):
            title = "%s %d" % (title, i // len(EXTRA_TITLES) + 1)
        feats.append(extra_feature(i, title, scene))
        i += 1
    return feats[:count]


# --- launch targets -----------------------------------------------------------------------

def exe_content(target, feature_title):
    base = os.path.basename(target)
    ext = os.path.splitext(base)[1].lower()
    if ext == ".sh":
        return ("#!/bin/sh\n# %s - from the Tessaly cover disc.\n"
                "# Harmless: it only tells you what a real installer would do.\n"
                "echo \"%s\"\necho \"This would copy the files to your hard drive.\"\n"
                "echo \"Nothing has been changed.\"\n" % (base, feature_title)).replace("\n", "\n")
    if ext in (".htm", ".html"):
        return ("<html><head><title>%s - Tessaly strategy guide</title></head>\r\n"
                "<body bgcolor=\"#000020\" text=\"#FFFFFF\" link=\"#FFCC00\">\r\n"
                "<h1><font color=\"#FF8800\">%s</font></h1>\r\n"
                "<p>The complete guide from the Tessaly strategy team, district by district.</p>\r\n"
                "<h2>District 1: The Docks</h2><p>Keep two patrols on the bridge and one in reserve; the "
                "smugglers always come in threes.</p>\r\n"
                "<h2>District 2: Old Town</h2><p>Close the market square first. Every alley there leads back "
                "to it.</p>\r\n"
                "<p><a href=\"%s\">Tessaly Online</a></p>\r\n</body></html>\r\n" % (feature_title, feature_title, SITE))
    if ext == ".map":
        rng = np.random.default_rng(sum(map(ord, target)))
        rows = []
        for y in range(12):
            row = "".join("#" if (x in (0, 23) or y in (0, 11)) else (".#~"[int(rng.integers(0, 3))] if rng.random() < 0.25 else ".")
                          for x in range(24))
            rows.append(row)
        rows[5] = rows[5][:2] + "S" + rows[5][3:]
        rows[6] = rows[6][:21] + "E" + rows[6][22:]
        return ("; %s - map for %s\r\n; from the Tessaly cover disc readers' contest\r\n[map]\r\nname=%s\r\n"
                "size=24x12\r\n[tiles]\r\n%s\r\n" % (base, feature_title, os.path.splitext(base)[0].title(),
                                                     "\r\n".join(rows)))
    lines = ["%s" % feature_title, "=" * len(feature_title), "",
             "%s - from the Tessaly cover disc, October 1998." % base, ""]
    stem = os.path.splitext(base)[0].lower()
    if "readme" in stem or "install" in stem or "setup" in stem:
        lines += ["Installing", "----------", "Copy the folder to your hard drive and run the program in it.",
                  "You need a Pentium 133 or better, 16MB of memory and a 2MB graphics card.", ""]
    elif "patch" in stem:
        lines += ["What the patch changes", "----------------------", "- fixes the crash when saving on the last level",
                  "- better network play", "- support for more 3D cards", ""]
    elif "cheat" in stem:
        lines += ["Type these codes on the pause screen:", "", "  TIMELORD   all rewinds", "  KAZOO      the music",
                  "  IRONSKIN   less damage", ""]
    lines += ["Questions? Write to the disc team at Tessaly, or visit %s" % SITE]
    return "\r\n".join(lines) + "\r\n"


def program_content(entry):
    """The bytes of one of the disc's programs, from its entry in a feature's `programs`."""
    if entry["kind"] == "windows":
        return programs.windows_program(entry["title"], entry["text"])
    if entry["kind"] == "dos":
        return programs.dos_program(entry["lines"])
    raise ValueError("no such kind of program: %r" % entry["kind"])


def offers():
    return {"Offers/forum.txt": "Tessaly Forum\r\n=============\r\n\r\nTalk games with other readers every "
                                "night of the week.\r\nVisit %sforum/ to join.\r\n" % SITE,
            "Offers/netnova.txt": "NetNova dial-up\r\n===============\r\n\r\nYour first month online is free "
                                  "with this disc.\r\nThis is an advert; no software is installed.\r\n"}


# --- the whole Database and Exes tree -----------------------------------------------------

def build(root, count, th_placeholder):
    feats = issue_features(count)
    img_dir = os.path.join(root, "Database", "Images")
    ctl_dir = os.path.join(root, "Database", "Control")
    exe_dir = os.path.join(root, "Exes")
    for d in (img_dir, ctl_dir, exe_dir):
        os.makedirs(d, exist_ok=True)

    img, mask = th_placeholder
    save_bmp(os.path.join(img_dir, "th_yoshi.bmp"), img, 8, key=(0, 0, 0), mask=mask)

    xprs = []
    for n, f in enumerate(feats):
        opaque = bool(f.get("opaque"))
        xpr = "opaque" if opaque else f["xpr"]
        xprs.append(xpr)
        key = None if opaque else COLOURS[xpr]
        for lit, prefix in ((False, "ImageA"), (True, "ImageB")):
            img, mask = (jewel_case if opaque else box_art)(f, n, lit)
            save_bmp(os.path.join(img_dir, "%s%d.bmp" % (prefix, n)), img, 8, key=key, mask=mask)
        img, mask = banner(f, n)
        save_bmp(os.path.join(img_dir, "Banner%d.bmp" % n), img, 8, key=(255, 0, 255), mask=mask)
        name, pw, ph, bits = f["pic"]
        pic = scenes.render(f["scene"], pw, ph, 100 + n, 0.3)
        save_bmp(os.path.join(img_dir, name), pic, bits)
        write_lines(os.path.join(ctl_dir, "featur%d.txt" % n), feature_lines(f))
        targets = []
        for key_ in ("demo", "patches", "tools", "maps", "strategy"):
            targets += [t for _, t in (f.get(key_) or [])]
        progs = f.get("programs") or {}
        for t in targets:
            p = os.path.join(exe_dir, *t.split("/"))
            os.makedirs(os.path.dirname(p), exist_ok=True)
            with open(p, "wb") as fh:
                fh.write(program_content(progs[t]) if t in progs else exe_content(t, f["title"]).encode("ascii"))
            if t.endswith(".sh"):
                os.chmod(p, 0o755)
    for path, text in offers().items():
        p = os.path.join(exe_dir, *path.split("/"))
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "wb") as fh:
            fh.write(text.encode("ascii"))

    bgxpr = []
    for k, (img, mask, colour) in enumerate(bg_sprites()):
        save_bmp(os.path.join(img_dir, "BGspr%d.bmp" % k), img, 8, key=COLOURS[colour], mask=mask)
        bgxpr.append(colour)

    ads_dir = os.path.join(img_dir, "Ads")
    os.makedirs(ads_dir, exist_ok=True)
    for slot, entries in enumerate(BANNER_SLOTS):
        lines = []
        for e, (gif, headline, sub, colours, link) in enumerate(entries):
            # Slot 1 is looped by the menu itself; slot 2's advert plays three times and stops,
            # slot 3's loops for ever by its own loop count.
            loop = {0: 0, 1: 3, 2: 0}[slot] if e == 0 else 0
            gif_banner(os.path.join(ads_dir, gif), headline, sub, colours, 40 + slot * 10 + e, loop)
            lines += ["*%d" % (e + 1), "Database\\Images\\Ads\\" + gif, link]
        write_lines(os.path.join(ctl_dir, "gban%d.txt" % (slot + 1)), lines)

    eng_ctl = os.path.join(root, "Engine", "Control")
    os.makedirs(eng_ctl, exist_ok=True)
    write_lines(os.path.join(eng_ctl, "Default.txt"), ["*CDMUSIC", "yes", "*USEGRID", "yes", "*INTBROWSER", "no"])
    ctr = ["*month", "October", "*year", "1998", "*spritecount", str(count), "*bgspriteson", "yes",
           "*ymethod", "-1", "*bgymethod", "-1", "*xmethod", "-1"]
    for n, x in enumerate(xprs):
        ctr += ["*xpr%d" % n, x]
    for k, x in enumerate(bgxpr):
        ctr += ["*bgxpr%d" % k, x]
    write_lines(os.path.join(eng_ctl, "Ctr.txt"), ctr)
    return feats
