#!/usr/bin/env python3
"""An independent writer and reader of Kdw bad-pixel list files ("KDWBPLST"), written from
docs/formats/kdw-bad-pixel-list.md with struct alone.

    kdw_bpl_peer.py fixtures <folder>   writes the fixture files named in FIXTURES into folder
    kdw_bpl_peer.py read <file> <out>   reads a list file and writes "width height count" and then
                                        one "x y" line per entry to out; exit 1 (reason on stderr)
                                        for a file that breaks the format
"""
import struct
import sys

MAGIC = b"KDWBPLST"


def header(width, height, count, magic=MAGIC, reserved=(0, 0)):
    return magic + bytes(reserved) + struct.pack("<HHI", width, height, count)


def entries(pixels):
    return b"".join(struct.pack("<HH", x, y) for x, y in pixels)


def listing(width, height, pixels, **kw):
    return header(width, height, len(pixels), **kw) + entries(pixels)


FIXTURES = {
    "empty.bpl": listing(640, 512, []),
    "three.bpl": listing(640, 512, [(0, 0), (639, 511), (320, 7)]),
    "duplicates.bpl": listing(640, 512, [(5, 6), (1, 2), (5, 6)]),
    "wide-values.bpl": listing(65535, 65535, [(65534, 1), (258, 772)]),
    "trailing-bytes.bpl": listing(640, 512, [(3, 4)]) + b"\x01\x02\x03",
    "magic-last-char.bpl": listing(640, 512, [(1, 1)], magic=b"KDWBPLSX"),
    "magic-lower-case.bpl": listing(640, 512, [(1, 1)], magic=b"kdwbplst"),
    "reserved-byte-1.bpl": listing(640, 512, [(1, 1)], reserved=(1, 0)),
    "reserved-second-byte.bpl": listing(640, 512, [(1, 1)], reserved=(0, 1)),
    "count-above-entries.bpl": header(640, 512, 3) + entries([(1, 1), (2, 2)]),
    "count-all-bits.bpl": header(640, 512, 0xFFFFFFFF) + entries([(1, 1)]),
    "count-above-pixels.bpl": listing(2, 1, [(0, 0), (1, 0), (0, 0)]),
    "half-entry.bpl": header(640, 512, 1) + b"\x01\x00",
    "short-header.bpl": header(640, 512, 0)[:17],
    "nothing.bpl": b"",
}


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 18:
        raise ValueError("shorter than the header")
    if data[:8] != MAGIC:
        raise ValueError("magic")
    if data[8] != 0 or data[9] != 0:
        raise ValueError("reserved bytes")
    width, height, count = struct.unpack_from("<HHI", data, 10)
    if len(data) != 18 + 4 * count:
        raise ValueError(f"{len(data)} bytes for {count} entries")
    pixels = [struct.unpack_from("<HH", data, 18 + 4 * i) for i in range(count)]
    return width, height, pixels


def main(argv):
    if len(argv) == 3 and argv[1] == "fixtures":
        for name, data in FIXTURES.items():
            with open(f"{argv[2]}/{name}", "wb") as f:
                f.write(data)
        return 0
    if len(argv) == 4 and argv[1] == "read":
        try:
            width, height, pixels = read(argv[2])
        except ValueError as e:
            print(f"{argv[2]}: {e}", file=sys.stderr)
            return 1
        with open(argv[3], "w") as out:
            out.write(f"{width} {height} {len(pixels)}\n")
            for x, y in pixels:
                out.write(f"{x} {y}\n")
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
