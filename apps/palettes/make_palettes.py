#!/usr/bin/env python3
"""Writes the viewers' eleven palette files (".rpal", binary layout of docs/formats/palette.md).

Four palettes follow formulas; the others run piecewise linear (rounded down) through the
entries given below. "Fusion" also carries the extension: key points, named colours, the "roi"
colour list and its "title" tag. The files are checked in beside this script; a test runs it
again and compares.

    make_palettes.py [output folder]     (default: this script's folder)
"""
import os
import struct
import sys

# Entries given by index and 0xRRGGBB; the ramp runs straight between them.
SAMPLED = {
    "1234": [(0, 0x000000), (64, 0x0039FF), (128, 0x0C9E83), (192, 0xFF0500), (255, 0xFFFFF3)],
    "Blue": [(0, 0x000000), (64, 0x00007F), (128, 0x0000FF), (192, 0x7F7FFF), (255, 0xFDFDFF)],
    "Glowbow": [(0, 0x000000), (64, 0xC00000), (128, 0xFF8100), (192, 0xFFFF41), (255, 0xFFFFFC)],
    "Ironbow": [(0, 0x000000), (64, 0x9704B8), (128, 0xF7264F), (192, 0xF0C207), (255, 0xFEFEFA)],
    "Rainbow": [(0, 0x0000FF), (64, 0x00FFFF), (128, 0x00FF00), (192, 0xFFFF00), (255, 0xFF0300)],
    "Sepia": [(0, 0x000000), (64, 0x804000), (128, 0xA08000), (192, 0xC0C000), (255, 0xFFFFFF)],
    "Fusion": [(0, 0x000000), (16, 0x08006C), (34, 0x3A008E), (80, 0xB40094), (97, 0xC91282),
               (113, 0xD92E58), (128, 0xE44814), (193, 0xFCBA00), (208, 0xFCD004), (224, 0xFCE83C),
               (240, 0xFCF4AC), (255, 0xFCFCFC)],
}

FORMULAS = {
    "Grayscale": lambda n: (n, n, n),
    "BlackHot": lambda n: (254 - n,) * 3 if n <= 254 else (0, 0, 0),
    "Red": lambda n: (max(n - 1, 0), 0, 0),
    "Green": lambda n: (0, max(n - 1, 0), 0),
}

FUSION_COLOURS = [
    ("segmentationAbove", 0xFF0000), ("segmentationBelow", 0x0000FF), ("clipOverflow", 0x800000),
    ("clipUnderflow", 0x000080), ("clipWarning", 0x800080), ("imageROI", 0x808080),
    ("isotherm1", 0x808080), ("isotherm2", 0xE5A016), ("analysis", 0xE6E6E6), ("below", 0x808080),
    ("above", 0xC80000), ("underflow", 0x323232), ("overflow", 0x0F000F),
]
FUSION_ROI = [0xFF0000, 0x008000, 0x0000FF, 0x800000, 0x00FF00, 0x000080, 0x804040, 0x408040,
              0x404080, 0x004000, 0x000040, 0x400040, 0x800080, 0x8000FF, 0x400080, 0xFF00FF]


def rgb(value):
    return bytes(((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF))


def ramp(points):
    table = bytearray()
    for n in range(256):
        for (a, ca), (b, cb) in zip(points, points[1:]):
            if a <= n <= b:
                break
        entry = []
        for shift in (16, 8, 0):
            pa, pb = (ca >> shift) & 0xFF, (cb >> shift) & 0xFF
            entry.append((pa * (b - a) + (pb - pa) * (n - a)) // (b - a))
        table += bytes(entry)
    return bytes(table)


def counted(name, body):
    """An extension entry: its length (counting itself), the name's length, the name, the body."""
    encoded = name.encode("utf-8")
    payload = struct.pack("<I", len(encoded)) + encoded + body
    return struct.pack("<I", 4 + len(payload)) + payload


def fusion_extension(points):
    out = bytearray(b"\x01" + struct.pack("<I", len(points)))
    for index, colour in points:
        out += struct.pack("<I", index) + rgb(colour)
    out += b"_XMRPAL_" + struct.pack("<H", 1)
    out += struct.pack("<I", len(FUSION_COLOURS))
    for name, colour in FUSION_COLOURS:
        out += counted(name, rgb(colour))
    out += struct.pack("<I", 1)
    out += counted("roi", struct.pack("<I", len(FUSION_ROI)) + b"".join(rgb(c) for c in FUSION_ROI))
    out += struct.pack("<I", 1)
    title = b"Fusion"
    out += counted("title", struct.pack("<I", len(title)) + title)
    return bytes(out)


def palettes():
    """Every palette's file name and bytes."""
    files = {}
    for name, formula in FORMULAS.items():
        files[name + ".rpal"] = b"".join(bytes(formula(n)) for n in range(256))
    for name, points in SAMPLED.items():
        data = ramp(points)
        if name == "Fusion":
            data += fusion_extension(points)
        files[name + ".rpal"] = data
    return files


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(folder, exist_ok=True)
    for name, data in sorted(palettes().items()):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
