#!/usr/bin/python3
"""Draws the preview picture of the window and display editors (data/images/wspreview.png): a
neutral scene of 640 by 512 pixels in grey levels, a sky that darkens upwards, a horizon of hills,
a warm house and a sun, written with the standard library alone.

    camui/data/draw_preview.py      # rewrites the PNG beside this script

The PNG is checked in; run this again after changing the drawing.
"""
import math
import os
import struct
import zlib

WIDTH, HEIGHT = 640, 512


def level(x, y):
    # The sun: a bright disc in the upper right.
    if (x - 500) ** 2 + (y - 110) ** 2 < 45 ** 2:
        return 250
    hill = 330 + 40 * math.sin(x / 90.0) + 20 * math.sin(x / 37.0)
    if y < hill:
        return 90 + int(90 * y / hill)
    # The house: a warm block with a darker door on the ground.
    if 160 <= x < 300 and 300 <= y < 420:
        return 60 if 215 <= x < 245 and 360 <= y < 420 else 220
    return 70 + (x * 7 + y * 3) % 23


def main():
    rows = b"".join(
        b"\0" + bytes(level(x, y) for x in range(WIDTH)) for y in range(HEIGHT))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    png = (b"\x89PNG\r\n\x1a\n" +
           chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 0, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "images", "wspreview.png")
    with open(path, "wb") as out:
        out.write(png)


if __name__ == "__main__":
    main()
