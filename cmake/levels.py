#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Keeps the levels of src/ (src/README.md): what each file may include, how large a folder may
grow, and what a test program of the base or the menu may link.

  levels.py includes ROOT        every #include of src/ and tests/ against its file's level
  levels.py links PROGRAM...     the shared libraries of headless test programs
"""
import pathlib
import re
import subprocess
import sys

MENU = {"base", "control", "stage", "window", "media", "launch", "program", "shelf"}
# The project folders a file of each top folder may include from.
MAY_INCLUDE = {
    "base": {"base"},
    **{folder: MENU for folder in MENU},
    "platform": {"base", "platform"},
    "editor": MENU | {"platform", "editor"},
    "app": MENU | {"platform", "editor", "app", "dialogs"},
    "dialogs": MENU | {"platform", "editor", "app", "dialogs"},
}
HEADLESS = {"base"} | MENU
# What the base and the menu never include: widgets, multimedia, the window system, the sound
# and movie libraries. (Widget and multimedia headers by class name are not on their include
# path at all; the build refuses those by itself.)
DEVICE_HEADER = re.compile(r"^(Qt(Widgets|Multimedia|DBus)/|xcb/|X11/|wayland-|sndfile|pulse/|lib(av|sw)[a-z]*/|SDL)")
# What a headless test program never loads, beyond what Qt Gui itself brings in.
DEVICE_LIBRARY = re.compile(r"lib(Qt6(Widgets|Multimedia|DBus)|xcb|X11|wayland-client|sndfile|pulse|av[a-z]+|sw[a-z]+|SDL2)[-.]")
FOLDER_LINES = 2500
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def level_of(path, root):
    parts = path.relative_to(root).parts
    if parts[0] == "src":
        return parts[1]
    if parts[0] == "tests" and len(parts) > 2 and parts[1] in MAY_INCLUDE:
        return parts[1]
    return None  # tests/support, tests/fuzz: the harness, free to use every level


def check_includes(root):
    root = pathlib.Path(root).resolve()
    faults = []
    files = [p for top in ("src", "tests") for p in (root / top).rglob("*") if p.suffix in (".h", ".cpp")]
    for path in sorted(files):
        level = level_of(path, root)
        if level is None or level not in MAY_INCLUDE:
            continue
        allowed = MAY_INCLUDE[level] | ({"support"} if path.relative_to(root).parts[0] == "tests" else set())
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            kind, name = match.groups()
            where = f"{path.relative_to(root)}:{number}"
            if kind == '"':
                top = name.split("/")[0]
                if "/" not in name or top not in allowed:
                    faults.append(f"{where}: {level} may not include \"{name}\"")
            elif level in HEADLESS and DEVICE_HEADER.match(name):
                faults.append(f"{where}: {level} has no device: <{name}>")
    for folder in sorted({p.parent for p in files if p.relative_to(root).parts[0] == "src"}):
        lines = sum(len(p.read_text(errors="replace").splitlines()) for p in folder.iterdir() if p.suffix in (".h", ".cpp"))
        if lines > FOLDER_LINES:
            faults.append(f"{folder.relative_to(root)}: {lines} lines, more than {FOLDER_LINES}: split it by what it does")
    return faults


def libraries(program):
    out = subprocess.run(["ldd", program], capture_output=True, text=True, check=True).stdout
    return {line.split()[0] for line in out.splitlines() if "=>" in line}


def check_links(programs):
    faults = []
    gui = [line.split()[2] for line in subprocess.run(["ldd", programs[0]], capture_output=True, text=True,
                                                       check=True).stdout.splitlines() if "libQt6Gui" in line]
    brought_by_gui = libraries(gui[0]) if gui else set()
    for program in programs:
        for library in sorted(libraries(program) - brought_by_gui):
            if DEVICE_LIBRARY.match(library):
                faults.append(f"{program}: loads {library}")
    return faults


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("includes", "links"):
        sys.exit(__doc__)
    faults = check_includes(sys.argv[2]) if sys.argv[1] == "includes" else check_links(sys.argv[2:])
    for fault in faults:
        print(fault)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
