#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Small DOS and Windows programs of our own, assembled byte by byte, for the disc's demos and
patches and for the tests of the menu's runners.

    dos_program(lines)                         an MZ .EXE that prints its lines and exits
    windows_program(title, text)               a 32-bit GUI program: one message box, then exit
    writes_file_program("dos", name, text)     a .COM that writes `text` to `name` and exits
    writes_file_program("windows", name, text) a 32-bit console program that does the same

From the shell (the C++ tests use this):

    tools/discgen/programs.py writes-file {dos,windows} OUT FILENAME TEXT
    tools/discgen/programs.py dos OUT LINE...
    tools/discgen/programs.py windows OUT TITLE TEXT

Nothing here depends on the time or the machine: the same arguments give the same bytes.
"""

import argparse
import struct
import sys

# --- common --------------------------------------------------------------------------------


def _align(n, to):
    return (n + to - 1) // to * to


def _ascii(text, what):
    if isinstance(text, bytes):
        data = text
    else:
        try:
            data = text.encode("ascii")
        except UnicodeEncodeError:
            raise ValueError("%s must be plain ASCII: %r" % (what, text)) from None
    if any(b > 0x7E or (b < 0x20 and b not in (0x09, 0x0A, 0x0D)) for b in data):
        raise ValueError("%s holds a control or non-ASCII character: %r" % (what, text))
    return data


def _content(text):
    """What a program writes to its file: bytes as they are, text as UTF-8."""
    return text if isinstance(text, bytes) else text.encode("utf-8")


def _dos_name(filename):
    """An 8.3 name for the current folder, the only kind DOS's create call takes without fuss."""
    name = _ascii(filename, "the file name")
    stem, dot, ext = name.partition(b".")
    bad = set(b' "*+,/:;<=>?[\\]|\t\r\n')
    if (not stem or len(stem) > 8 or len(ext) > 3 or (dot and not ext) or b"." in ext
            or any(b in bad for b in name)):
        raise ValueError("a DOS program can only write a plain 8.3 name: %r" % filename)
    return name


# --- DOS -----------------------------------------------------------------------------------

MZ_HEADER_PARAGRAPHS = 4      # 64 bytes, so that the new-header offset at 0x3C is inside it and 0
DOS_STACK_BYTES = 0x200


def _mz_header(image_size, header_paragraphs, relocation_table=0x1C, new_header=0):
    """The old executable header for a load module of `image_size` bytes with no relocations:
    CS:IP at the module's start and a stack of its own just past it."""
    file_size = header_paragraphs * 16 + image_size
    image_paragraphs = _align(image_size, 16) // 16
    fields = struct.pack("<2s13H", b"MZ",
                         file_size % 512,                     # e_cblp: bytes in the last page
                         _align(file_size, 512) // 512,       # e_cp: pages, the last one partial
                         0,                                   # e_crlc: no relocations
                         header_paragraphs,                   # e_cparhdr
                         DOS_STACK_BYTES // 16,               # e_minalloc: room for the stack
                         DOS_STACK_BYTES // 16,               # e_maxalloc: and no more
                         image_paragraphs,                    # e_ss, relative to the module
                         DOS_STACK_BYTES,                     # e_sp
                         0,                                   # e_csum
                         0,                                   # e_ip
                         0,                                   # e_cs
                         relocation_table,                    # e_lfarlc
                         0)                                   # e_ovno
    header = fields + bytes(0x3C - len(fields)) + struct.pack("<I", new_header)
    return header + bytes(header_paragraphs * 16 - len(header))


def _dos_print_code(text, base=0):
    """Code that prints `text` (CR LF lines) with INT 21h AH=09h and exits with code 0.
    `base` is the offset of the code in its segment."""
    if b"$" in text:
        raise ValueError("DOS prints up to the first '$': the text cannot hold one")
    code_size = 14
    code = (b"\x0e"                                               # push cs
            b"\x1f"                                               # pop ds
            + b"\xba" + struct.pack("<H", base + code_size)       # mov dx, message
            + b"\xb4\x09"                                         # mov ah, 09h
            b"\xcd\x21"                                           # int 21h
            b"\xb8\x00\x4c"                                       # mov ax, 4C00h
            b"\xcd\x21")                                          # int 21h
    assert len(code) == code_size
    return code + text + b"$"


def dos_program(lines):
    """A DOS .EXE that prints `lines` and returns to DOS at once with exit code 0."""
    text = b"".join(_ascii(line, "a line") + b"\r\n" for line in lines)
    module = _dos_print_code(text)
    return _mz_header(len(module), MZ_HEADER_PARAGRAPHS) + module


def dos_writes_file(filename, text):
    """A DOS .COM (loaded at 0100h) that creates `filename` in the current folder, writes `text`
    to it and exits with code 0; with code 1 when any of it fails."""
    name = _dos_name(filename)
    data = _content(text)
    org = 0x100
    code_size = 43
    name_at = org + code_size
    data_at = name_at + len(name) + 1
    if data_at + len(data) > 0xF000:
        raise ValueError("the text is too long for a .COM program")
    fail = 38
    code = bytearray()
    code += b"\xb4\x3c"                                           # mov ah, 3Ch: create
    code += b"\x31\xc9"                                           # xor cx, cx: plain attributes
    code += b"\xba" + struct.pack("<H", name_at)                  # mov dx, name
    code += b"\xcd\x21"                                           # int 21h
    code += b"\x72" + bytes([fail - (len(code) + 2)])             # jc fail
    code += b"\x89\xc3"                                           # mov bx, ax: the handle
    code += b"\xb4\x40"                                           # mov ah, 40h: write
    code += b"\xb9" + struct.pack("<H", len(data))                # mov cx, length
    code += b"\xba" + struct.pack("<H", data_at)                  # mov dx, data
    code += b"\xcd\x21"                                           # int 21h
    code += b"\x72" + bytes([fail - (len(code) + 2)])             # jc fail
    code += b"\x39\xc8"                                           # cmp ax, cx: all of it?
    code += b"\x75" + bytes([fail - (len(code) + 2)])             # jne fail
    code += b"\xb4\x3e"                                           # mov ah, 3Eh: close
    code += b"\xcd\x21"                                           # int 21h
    code += b"\xb8\x00\x4c"                                       # mov ax, 4C00h
    code += b"\xcd\x21"                                           # int 21h
    assert len(code) == fail
    code += b"\xb8\x01\x4c"                                       # fail: mov ax, 4C01h
    code += b"\xcd\x21"                                           # int 21h
    assert len(code) == code_size
    return bytes(code) + name + b"\0" + data


# --- Windows -------------------------------------------------------------------------------

IMAGE_BASE = 0x400000
SECTION_ALIGNMENT = 0x1000
FILE_ALIGNMENT = 0x200
SECTION_RVA = SECTION_ALIGNMENT           # the one section follows the headers' page
SUBSYSTEM_GUI, SUBSYSTEM_CONSOLE = 2, 3

# COFF characteristics: no relocations (the base is fixed), an executable image, no line
# numbers or symbols, a 32-bit machine.
FILE_CHARACTERISTICS = 0x0001 | 0x0002 | 0x0004 | 0x0008 | 0x0100
# Code, initialised data, execute, read, write: code, data and imports share the section.
SECTION_CHARACTERISTICS = 0x00000020 | 0x00000040 | 0x20000000 | 0x40000000 | 0x80000000

DOS_STUB_TEXT = b"This program needs Windows.\r\n"


class _Section:
    """The bytes of the one section as they are laid out, with the address of each piece."""

    def __init__(self):
        self.data = bytearray()

    def rva(self):
        return SECTION_RVA + len(self.data)

    def va(self):
        return IMAGE_BASE + self.rva()

    def add(self, data, align=1):
        self.data += bytes(_align(len(self.data), align) - len(self.data))
        at = self.va()
        self.data += data
        return at


def _imports(section, dlls):
    """Writes the import directory for `dlls` ({dll: [function, ...]}, in order) at the end of
    the section. Returns the directory's and the address table's (rva, size) and the address
    of each function's slot in the table, for `call [slot]`."""
    count = sum(len(f) for f in dlls.values())
    base = _align(len(section.data), 4)
    descriptors = base
    lookup = descriptors + 20 * (len(dlls) + 1)
    table = lookup + 4 * (count + len(dlls))
    names = table + 4 * (count + len(dlls))
    hint_names = bytearray()
    name_rvas = []
    for functions in dlls.values():
        for fn in functions:
            name_rvas.append(SECTION_RVA + names + len(hint_names))
            entry = struct.pack("<H", 0) + fn.encode("ascii") + b"\0"
            hint_names += entry + bytes(len(entry) % 2)
    dll_rvas = []
    for dll in dlls:
        dll_rvas.append(SECTION_RVA + names + len(hint_names))
        hint_names += dll.encode("ascii") + b"\0"
    desc, thunks, slots = bytearray(), bytearray(), {}
    k = 0
    for i, (dll, functions) in enumerate(dlls.items()):
        first = 4 * (k + i)
        desc += struct.pack("<5I", SECTION_RVA + lookup + first,   # OriginalFirstThunk
                            0, 0,                                  # TimeDateStamp, ForwarderChain
                            dll_rvas[i],                           # Name
                            SECTION_RVA + table + first)           # FirstThunk
        for j, fn in enumerate(functions):
            thunks += struct.pack("<I", name_rvas[k])
            slots[fn] = IMAGE_BASE + SECTION_RVA + table + first + 4 * j
            k += 1
        thunks += struct.pack("<I", 0)
    desc += bytes(20)
    section.data += bytes(base - len(section.data))
    section.data += desc + thunks + thunks + hint_names
    directory = (SECTION_RVA + descriptors, 20 * (len(dlls) + 1))
    address_table = (SECTION_RVA + table, len(thunks))
    return directory, address_table, slots


def _dos_stub():
    """The old header and a stub that says the program needs Windows, when run under DOS."""
    module = _dos_print_code(DOS_STUB_TEXT)
    header_size = MZ_HEADER_PARAGRAPHS * 16
    new_header = _align(header_size + len(module), 8)
    stub = _mz_header(len(module), MZ_HEADER_PARAGRAPHS, relocation_table=0x40, new_header=new_header)
    stub += module
    return stub + bytes(new_header - len(stub))


def _pe(section, entry, subsystem, directory, address_table):
    """The whole file: DOS stub, PE headers and the one section."""
    stub = _dos_stub()
    virtual_size = len(section.data)
    raw_size = _align(virtual_size, FILE_ALIGNMENT)
    coff = struct.pack("<4s2H3I2H", b"PE\0\0", 0x014C, 1, 0, 0, 0, 0xE0, FILE_CHARACTERISTICS)
    directories = [(0, 0)] * 16
    directories[1] = directory
    directories[12] = address_table
    headers_size = _align(len(stub) + len(coff) + 0xE0 + 40, FILE_ALIGNMENT)
    optional = struct.pack(
        "<H2B9I6H4I2H6I",
        0x010B, 1, 0,                          # PE32; linker version
        raw_size, raw_size, 0,                 # sizes of code, initialised, uninitialised data
        entry - IMAGE_BASE,                    # AddressOfEntryPoint
        SECTION_RVA, SECTION_RVA,              # BaseOfCode, BaseOfData
        IMAGE_BASE, SECTION_ALIGNMENT, FILE_ALIGNMENT,
        4, 0, 0, 0, 4, 0,                      # operating system, image, subsystem versions
        0,                                     # Win32VersionValue
        SECTION_RVA + _align(virtual_size, SECTION_ALIGNMENT),   # SizeOfImage
        headers_size,                          # SizeOfHeaders
        0,                                     # CheckSum
        subsystem, 0,                          # Subsystem, DllCharacteristics
        0x100000, 0x1000, 0x100000, 0x1000,    # stack and heap, reserved and committed
        0, 16)                                 # LoaderFlags, NumberOfRvaAndSizes
    optional += b"".join(struct.pack("<2I", rva, size) for rva, size in directories)
    assert len(optional) == 0xE0
    section_header = struct.pack("<8s6I2HI", b".text", virtual_size, SECTION_RVA, raw_size, headers_size,
                                 0, 0, 0, 0, SECTION_CHARACTERISTICS)
    headers = stub + coff + optional + section_header
    headers += bytes(headers_size - len(headers))
    return headers + bytes(section.data) + bytes(raw_size - virtual_size)


def _call(slot):
    return b"\xff\x15" + struct.pack("<I", slot)                  # call [slot]


def _push(value):
    if value < 0x80:
        return b"\x6a" + bytes([value])                           # push imm8
    return b"\x68" + struct.pack("<I", value)                     # push imm32


def _layout(make_code, data_pieces, dlls):
    """Lays out code, data and imports in one section. `make_code(addresses, slots)` gives the
    code for the data pieces' addresses and the import slots; it is called once with stand-ins
    to learn its length, whose instructions do not depend on the values."""
    stand_in = make_code([IMAGE_BASE + 0x1000] * len(data_pieces),
                         {fn: IMAGE_BASE for fns in dlls.values() for fn in fns})
    section = _Section()
    section.data += bytes(len(stand_in))
    addresses = [section.add(piece, align) for piece, align in data_pieces]
    directory, address_table, slots = _imports(section, dlls)
    code = make_code(addresses, slots)
    assert len(code) == len(stand_in)
    section.data[:len(code)] = code
    return section, directory, address_table


def windows_program(title, text):
    """A 32-bit Windows GUI program that shows `text` in a message box titled `title`, then
    exits with code 0."""
    title_bytes = _ascii(title, "the title") + b"\0"
    text_bytes = _ascii(text, "the text") + b"\0"
    MB_ICONINFORMATION = 0x40

    def code(at, slots):
        title_va, text_va = at
        return (_push(MB_ICONINFORMATION) + _push(title_va) + _push(text_va) + _push(0)
                + _call(slots["MessageBoxA"])
                + _push(0) + _call(slots["ExitProcess"]))

    section, directory, address_table = _layout(
        code, [(title_bytes, 1), (text_bytes, 1)],
        {"user32.dll": ["MessageBoxA"], "kernel32.dll": ["ExitProcess"]})
    return _pe(section, IMAGE_BASE + SECTION_RVA, SUBSYSTEM_GUI, directory, address_table)


def windows_writes_file(filename, text):
    """A 32-bit Windows console program, without a window, that creates `filename` in the
    current folder, writes `text` to it and exits with code 0; with code 1 when any of it fails."""
    name = _ascii(filename, "the file name")
    if not name or any(b in b'\\/:*?"<>|\t\r\n' for b in name):
        raise ValueError("the file name must be a plain name in the current folder: %r" % filename)
    data = _content(text)
    GENERIC_WRITE, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL = 0x40000000, 2, 0x80

    def code(at, slots):
        name_va, data_va, written_va = at
        c = bytearray()
        c += (_push(0) + _push(FILE_ATTRIBUTE_NORMAL) + _push(CREATE_ALWAYS) + _push(0) + _push(0)
              + _push(GENERIC_WRITE) + _push(name_va) + _call(slots["CreateFileA"]))
        c += b"\x83\xf8\xff"                                      # cmp eax, -1
        je_fail = len(c)
        c += b"\x74\x00"                                          # je fail
        c += b"\x89\xc3"                                          # mov ebx, eax: the handle
        c += (_push(0) + _push(written_va) + b"\x68" + struct.pack("<I", len(data)) + _push(data_va)
              + b"\x53" + _call(slots["WriteFile"]))              # push ebx
        c += b"\x85\xc0"                                          # test eax, eax
        jz_fail = len(c)
        c += b"\x74\x00"                                          # jz fail
        c += b"\x81\x3d" + struct.pack("<2I", written_va, len(data))   # cmp dword [written], length
        jne_fail = len(c)
        c += b"\x75\x00"                                          # jne fail
        c += b"\x53" + _call(slots["CloseHandle"])                # push ebx; CloseHandle
        c += _push(0) + _call(slots["ExitProcess"])
        fail = len(c)
        c += _push(1) + _call(slots["ExitProcess"])
        for jump in (je_fail, jz_fail, jne_fail):
            c[jump + 1] = fail - (jump + 2)
        return bytes(c)

    section, directory, address_table = _layout(
        code, [(name + b"\0", 1), (data, 1), (bytes(4), 4)],
        {"kernel32.dll": ["CreateFileA", "WriteFile", "CloseHandle", "ExitProcess"]})
    return _pe(section, IMAGE_BASE + SECTION_RVA, SUBSYSTEM_CONSOLE, directory, address_table)


def writes_file_program(kind, filename, text):
    """A program that writes `text` to `filename` in its current folder and exits: "dos" gives
    a .COM, "windows" a 32-bit console .EXE."""
    if kind == "dos":
        return dos_writes_file(filename, text)
    if kind == "windows":
        return windows_writes_file(filename, text)
    raise ValueError("kind must be dos or windows, not %r" % kind)


# --- command line --------------------------------------------------------------------------

def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = ap.add_subparsers(dest="command", required=True)
    w = sub.add_parser("writes-file", help="a program that writes TEXT to FILENAME and exits")
    w.add_argument("kind", choices=["dos", "windows"])
    w.add_argument("out")
    w.add_argument("filename")
    w.add_argument("text")
    d = sub.add_parser("dos", help="a DOS .EXE that prints its lines")
    d.add_argument("out")
    d.add_argument("lines", nargs="*")
    g = sub.add_parser("windows", help="a Windows program that shows a message box")
    g.add_argument("out")
    g.add_argument("title")
    g.add_argument("text")
    args = ap.parse_args(argv)
    try:
        if args.command == "writes-file":
            data = writes_file_program(args.kind, args.filename, args.text)
        elif args.command == "dos":
            data = dos_program(args.lines)
        else:
            data = windows_program(args.title, args.text)
    except ValueError as e:
        ap.error(str(e))
    with open(args.out, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
