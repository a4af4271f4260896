#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the seed corpus of every fuzz target into corpus/<target>/: small pictures of every
BMP layout the decoder reads, and control, feature, banner and settings files taken from the
sample disc (disc/). Run again after changing it; the seeds are committed."""
import os
import pathlib
import struct

here = pathlib.Path(__file__).resolve().parent
disc = here.parent.parent / "disc"
corpus = here / "corpus"


def save(target, name, data):
    folder = corpus / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data if isinstance(data, bytes) else data.encode("latin-1"))


def bmp(width, height, bits, pixels, compression=0, palette=b"", header=40, masks=b"", trailing=b""):
    """A BMP with the given header size; `masks` are written inside the larger headers or,
    as `trailing`, after the 40-byte one."""
    info = struct.pack("<IiiHHIIiiII", header, width, height, 1, bits, compression, len(pixels), 2835, 2835,
                       len(palette) // 4, 0)
    info += masks
    info = info.ljust(header, b"\0")
    offset = 14 + len(info) + len(trailing) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + trailing + palette + pixels


def core_bmp(width, height, bits, pixels, palette):
    info = struct.pack("<IhhHH", 12, width, height, 1, bits)
    offset = 14 + len(info) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + palette + pixels


def pictures():
    pal2 = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    pal16 = b"".join(bytes([i * 16, 255 - i * 16, i * 8, 0]) for i in range(16))
    pal256 = b"".join(bytes([i, 255 - i, (i * 7) & 255, 0]) for i in range(256))
    save("bitmap_fuzz", "pal1", bmp(9, 2, 1, bytes([0xAA, 0x80, 0, 0, 0x55, 0x00, 0, 0]), palette=pal2))
    save("bitmap_fuzz", "pal4", bmp(3, 2, 4, bytes([0x01, 0x20, 0, 0, 0xF1, 0x50, 0, 0]), palette=pal16))
    save("bitmap_fuzz", "pal8-topdown", bmp(3, -2, 8, bytes([1, 2, 3, 0, 250, 251, 252, 0]), palette=pal256))
    # Runs, a literal run, a jump, end of row and end of picture.
    rle8 = bytes([3, 7, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 1, 1, 2, 9, 0, 0, 0, 1])
    save("bitmap_fuzz", "rle8", bmp(5, 3, 8, rle8, compression=1, palette=pal256))
    rle4 = bytes([4, 0x12, 0, 3, 0x34, 0x50, 0, 0, 5, 0x67, 0, 1])
    save("bitmap_fuzz", "rle4", bmp(6, 2, 4, rle4, compression=2, palette=pal16))
    save("bitmap_fuzz", "rgb16-555", bmp(2, 2, 16, struct.pack("<4H", 0x7FFF, 0x7C1F, 0x03E0, 0x001F)))
    save("bitmap_fuzz", "rgb16-565-fields",
         bmp(2, 1, 16, struct.pack("<2H", 0xFFFF, 0xF800), compression=3,
             trailing=struct.pack("<3I", 0xF800, 0x07E0, 0x001F)))
    save("bitmap_fuzz", "rgb24", bmp(2, 2, 24, bytes([0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0])))
    save("bitmap_fuzz", "rgb32", bmp(2, 1, 32, struct.pack("<2I", 0x00123456, 0xFF654321)))
    save("bitmap_fuzz", "rgba32-v5",
         bmp(2, 1, 32, struct.pack("<2I", 0x80123456, 0x00FFFFFF), compression=3, header=124,
             masks=struct.pack("<4I", 0xFF0000, 0xFF00, 0xFF, 0xFF000000)))
    save("bitmap_fuzz", "rgb32-11-11-10",
         bmp(1, 1, 32, struct.pack("<I", 0xFFE00000), compression=3, header=108,
             masks=struct.pack("<4I", 0xFFE00000, 0x001FFC00, 0x000003FF, 0)))
    save("bitmap_fuzz", "rgba32-alpha-fields",
         bmp(1, 1, 32, struct.pack("<I", 0x40FF00FF), compression=6,
             trailing=struct.pack("<4I", 0xFF0000, 0xFF00, 0xFF, 0xFF000000)))
    save("bitmap_fuzz", "rgba16-4444-h56",
         bmp(1, 1, 16, struct.pack("<HH", 0x8F0A, 0), compression=3, header=56,
             masks=struct.pack("<4I", 0x0F00, 0x00F0, 0x000F, 0xF000)))
    save("bitmap_fuzz", "os2-pal8", core_bmp(2, 2, 8, bytes([0, 1, 0, 0, 1, 0, 0, 0]), bytes(i % 256 for i in range(768))))
    save("bitmap_fuzz", "disc-pause", (disc / "Engine/Images/pause.bmp").read_bytes())
    # Once decoded to 64 megapixels from 64 bytes; refused since.
    save("bitmap_fuzz", "rle8-8192-declared", bmp(8192, 8192, 8, bytes([0, 1]), compression=1, palette=bytes(4)))


def text(path):
    return (disc / path).read_bytes()


def control_files():
    save("control_list_fuzz", "ctr-spritecount", text("Engine/Control/Ctr.txt") + b"\0*spritecount")
    save("control_list_fuzz", "default-cdmusic", text("Engine/Control/Default.txt") + b"\0*CDMUSIC")
    save("control_list_fuzz", "numbers-colours", b"*n\r\n  -12\r\n$1F\r\n0x7fffffff\r\nclFuchsia\n\rclfuchsia\0*N")
    for n in (0, 1, 4, 11, 12):
        save("feature_file_fuzz", f"featur{n}", text(f"Database/Control/featur{n}.txt"))
    banners = [text(f"Database/Control/gban{i}.txt") for i in (1, 2, 3)]
    save("banners_fuzz", "disc", b"\0".join(banners))
    save("banners_fuzz", "gaps", b"\0".join([b"*1\r\nA.gif\r\nhttp://a.example/\r\n*5\r\nB.gif\r\nsetup.exe\r\n",
                                              b"*01\r\nC.gif\r\n", b""]))
    default = text("Engine/Control/Default.txt")
    ctr = text("Engine/Control/Ctr.txt")
    save("settings_fuzz", "disc", b"\0" + default + b"\0" + ctr)
    save("settings_fuzz", "override", b"yes\r\n*USEGRID\r\nno\0" + default + b"\0" + ctr)


def targets():
    for i, target in enumerate(["setup.exe", "Demos/SETUP.EXE", "Demos\\Read Me.txt", "My Maps/level1.map",
                                "http://www.example.com/demo", "https://example.com/", "ftp://ftp.example.com/pub",
                                "HTTP://upper.example.com/", "abc", "../../etc/passwd", "Demos/../../Engine/x"]):
        save("launch_target_fuzz", f"target{i}", target.encode("utf-8"))
    for i, path in enumerate(["Engine\\Control\\Ctr.txt", "exes/demos/setup.exe", "..\\..\\etc\\passwd",
                              "Database/./Images/../IMAGES/pic.BMP", "Exes\\My Maps\\", "Missing\\..\\Exes"]):
        save("disc_path_fuzz", f"path{i}", path.encode("utf-8"))


def wav(channels, rate, bits, frames, tag=1, extra=b"", chunks=b""):
    """A WAV file: a format chunk (with `extra` bytes after the 16 of PCM), any `chunks` before
    the sound, and `frames` frames of a rising ramp."""
    block = channels * bits // 8
    fmt = struct.pack("<HHIIHH", tag, channels, rate, rate * block, block, bits) + extra
    data = bytes((i * 7) & 255 for i in range(frames * block))
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + chunks + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def waves():
    save("wave_file_fuzz", "u8-mono", wav(1, 22050, 8, 64))
    save("wave_file_fuzz", "s16-stereo", wav(2, 22050, 16, 64))
    save("wave_file_fuzz", "list-chunk-first", wav(1, 11025, 16, 32, chunks=b"LIST" + struct.pack("<I", 5) + b"INFOx\0"))
    save("wave_file_fuzz", "chunk-size-wraps", b"RIFF" + struct.pack("<I", 13) + b"WAVE" + b"junk" +
         struct.pack("<I", 0xFFFFFFF7) + b"\0")
    # The chunks an editor's sound program leaves around the sound: a list of names, cue points
    # with their labels, loop points.
    info = b"INFO" + b"INAM" + struct.pack("<I", 6) + b"name\0\0" + b"ISFT" + struct.pack("<I", 6) + b"soft\0\0"
    adtl = b"adtl" + b"labl" + struct.pack("<I", 8) + struct.pack("<I", 1) + b"lab\0"
    cue = struct.pack("<I", 1) + struct.pack("<II4sIII", 1, 0, b"data", 0, 0, 0)
    smpl = struct.pack("<9I", 0, 0, 0, 60, 0, 0, 0, 1, 0) + struct.pack("<6I", 0, 0, 0, 10, 0, 0)
    save("wave_file_fuzz", "editor-chunks", wav(1, 8000, 16, 20, chunks=b"".join(
        name + struct.pack("<I", len(body)) + body
        for name, body in ((b"LIST", info), (b"LIST", adtl), (b"cue ", cue), (b"smpl", smpl)))))
    save("wave_file_fuzz", "disc-track-cut", (disc / "Engine/Audio/Music/track2.wav").read_bytes()[:2048])


def movies():
    # The first stretch of each kind of movie the sample disc holds: headers, the first pictures
    # and sound, cut off.
    for name in ("apex.avi", "ashen.mpg"):
        save("movie_source_fuzz", name + "-cut", (disc / "Database/Video" / name).read_bytes()[:12288])
    # Whole movies: the first few pictures and their sound of each kind (AVI of MS Video 1 and
    # Cinepak with PCM, MPEG-1 with MP2), rewritten by ffmpeg with their index, so that the
    # fuzzing reaches the seeks and the ends of streams, not only the headers.
    import subprocess
    import tempfile
    with tempfile.TemporaryDirectory() as tmp:
        for name in ("apex.avi", "lantern.avi", "ashen.mpg"):
            out = pathlib.Path(tmp) / name
            subprocess.run(["ffmpeg", "-v", "error", "-i", str(disc / "Database/Video" / name), "-t", "0.25",
                            "-c", "copy", "-fflags", "+bitexact", "-map_metadata", "-1", str(out)],
                           check=True, capture_output=True)
            save("movie_source_fuzz", name + "-short", out.read_bytes())
    # The start of an AVI (no index, so a jump reads from the start) with its picture stream
    # claiming a picture every 2 s for 2^32 - 1 pictures: a jump to the middle lies billions of
    # seconds past the sound.
    movie = bytearray((disc / "Database/Video/apex.avi").read_bytes()[:65536])
    header = movie.index(b"strh") + 8
    assert movie[header:header + 4] == b"vids"
    struct.pack_into("<II", movie, header + 20, 2, 1)
    struct.pack_into("<I", movie, header + 32, 0xFFFFFFFF)
    save("movie_source_fuzz", "apex.avi-start-centuries", bytes(movie))


def images():
    """Small images of a tree with every kind of name, made by xorriso, and cue sheets."""
    import subprocess
    import tempfile
    with tempfile.TemporaryDirectory() as tmp:
        tree = pathlib.Path(tmp) / "tree"
        for path, data in [("Engine/Control/Ctr.txt", b"*month\r\nMay\r\n"), ("README", b"no extension"),
                           ("Exes/Demo/setup.exe", b"MZ" + bytes(3000)), ("Database/Images/a.bmp", bytes(60))]:
            (tree / path).parent.mkdir(parents=True, exist_ok=True)
            (tree / path).write_bytes(data)
        os.symlink("/etc/passwd", tree / "Exes/Demo/passwd")
        kinds = {
            "rockridge-joliet": ["-as", "mkisofs", "-R", "-J", "-no-pad"],
            "joliet": ["-as", "mkisofs", "-J", "--norock", "-no-pad"],
        }
        for name, options in kinds.items():
            out = pathlib.Path(tmp) / (name + ".iso")
            subprocess.run(["xorriso", *options, "-o", str(out), str(tree)], check=True, capture_output=True)
            save("disc_image_fuzz", name, out.read_bytes())
        out = pathlib.Path(tmp) / "level1.iso"
        subprocess.run(["xorriso", "-outdev", str(out), "-rockridge", "off", "-joliet", "off", "-compliance",
                        "iso_9660_level=1", "-padding", "0", "-map", str(tree), "/"], check=True, capture_output=True)
        save("disc_image_fuzz", "level1", out.read_bytes())
    for name, mode in [("cue-mode1-2048", "MODE1/2048"), ("cue-mode1-2352", "MODE1/2352"),
                       ("cue-mode2-2352", "MODE2/2352")]:
        save("disc_image_fuzz", name, f'REM ripped\r\nFILE "disc.iso" BINARY\r\n  TRACK 01 {mode}\r\n'
                                      "    INDEX 01 00:00:00\r\n  TRACK 02 AUDIO\r\n    INDEX 01 10:00:00\r\n")


if __name__ == "__main__":
    os.umask(0o022)
    pictures()
    control_files()
    targets()
    waves()
    movies()
    images()
