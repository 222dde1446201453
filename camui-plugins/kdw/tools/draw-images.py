#!/usr/bin/env python3
"""Draws the Kdw view's small images into kdw/images/: the jog control's stop mark and its
three play marks (one to three triangles), the focus indicator's thumb, each at 16 pixels and at
double resolution ("@2x"). Run it after changing a shape and check the PNGs in."""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "kdw", "images")
INK = (0x30, 0x30, 0x36)


def png(path, size, inside):
    """Writes an RGBA PNG; inside(x, y) gives the coverage of the unit-square point (x, y)."""
    rows = bytearray()
    samples = 4
    for py in range(size):
        rows.append(0)
        for px in range(size):
            hits = 0
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / size
                    y = (py + (sy + 0.5) / samples) / size
                    hits += 1 if inside(x, y) else 0
            alpha = round(255 * hits / (samples * samples))
            rows += bytes(INK) + bytes([alpha])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    with open(path, "wb") as f:
        f.write(data + chunk(b"IEND", b""))


def stop(x, y):
    return 0.25 <= x <= 0.75 and 0.25 <= y <= 0.75


def triangles(count):
    width = 0.7 / count

    def inside(x, y):
        for i in range(count):
            left = 0.15 + i * width
            t = (x - left) / width
            if 0 <= t <= 1 and abs(y - 0.5) <= 0.35 * (1 - t):
                return True
        return False

    return inside


def focus_thumb(x, y):
    return abs(x - 0.5) <= 0.12 and 0.05 <= y <= 0.95


SHAPES = {"stop": stop, "play1": triangles(1), "play2": triangles(2), "play3": triangles(3),
          "focusIndicator": focus_thumb}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, shape in SHAPES.items():
        png(os.path.join(OUT, name + ".png"), 16, shape)
        png(os.path.join(OUT, name + "@2x.png"), 32, shape)
    return 0


if __name__ == "__main__":
    sys.exit(main())
