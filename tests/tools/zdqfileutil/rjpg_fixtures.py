#!/usr/bin/env python3
"""JPEG fixtures and an independent segment reader for the radiometric JPEG tests:
  exif <out>        a small JPEG with an Exif segment, written by Pillow
  segments <file>   one line per marker segment up to the start of scan: marker (hex), length
                    field, and the first eight payload bytes (hex)"""
import struct
import sys

from PIL import Image


def exif(path):
    image = Image.new("RGB", (48, 32), (200, 30, 60))
    for x in range(48):
        image.putpixel((x, x % 32), (x * 5, 255 - x * 5, 90))
    tags = Image.Exif()
    tags[0x010F] = "Maker"
    tags[0x0110] = "Model"
    image.save(path, exif=tags.tobytes(), quality=90)
    return 0


def segments(path):
    data = open(path, "rb").read()
    assert data[:2] == b"\xff\xd8", "no start of image"
    pos = 2
    while pos < len(data):
        assert data[pos] == 0xFF, "no marker at %d" % pos
        marker = data[pos + 1]
        (length,) = struct.unpack_from(">H", data, pos + 2)
        print("%02X %d %s" % (marker, length, data[pos + 4:pos + 4 + min(8, length - 2)].hex()))
        if marker == 0xDA:
            break
        pos += 2 + length
    return 0


if __name__ == "__main__":
    sys.exit(exif(sys.argv[2]) if sys.argv[1] == "exif" else segments(sys.argv[2]))
