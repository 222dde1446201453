#!/usr/bin/env python3
"""The viewers' palette files: the checked-in files are what apps/palettes/make_palettes.py
writes, the sampled and formula entries are exact, and Fusion's extension parses, with a reader
of its own written from the layout, into its key points, named colours, "roi" list and title."""
import os
import struct
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.environ.get("TYX_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
FOLDER = os.path.join(SOURCE, "apps", "palettes")

SAMPLES = {  # entries 0, 64, 128, 192, 255
    "1234": "000000 0039FF 0C9E83 FF0500 FFFFF3",
    "BlackHot": "FEFEFE BEBEBE 7E7E7E 3E3E3E 000000",
    "Blue": "000000 00007F 0000FF 7F7FFF FDFDFF",
    "Fusion": "000000 890091 E44814 FBB800 FCFCFC",
    "Glowbow": "000000 C00000 FF8100 FFFF41 FFFFFC",
    "Grayscale": "000000 404040 808080 C0C0C0 FFFFFF",
    "Green": "000000 003F00 007F00 00BF00 00FE00",
    "Ironbow": "000000 9704B8 F7264F F0C207 FEFEFA",
    "Rainbow": "0000FF 00FFFF 00FF00 FFFF00 FF0300",
    "Red": "000000 3F0000 7F0000 BF0000 FE0000",
    "Sepia": "000000 804000 A08000 C0C000 FFFFFF",
}
FORMULAS = {
    "Grayscale": lambda n: (n, n, n),
    "BlackHot": lambda n: (254 - n,) * 3 if n < 255 else (0, 0, 0),
    "Red": lambda n: (n - 1 if n else 0, 0, 0),
    "Green": lambda n: (0, n - 1 if n else 0, 0),
}


def read(name):
    with open(os.path.join(FOLDER, name + ".rpal"), "rb") as f:
        return f.read()


def entry(data, n):
    return tuple(data[3 * n:3 * n + 3])


class CReader:
    """Little-endian reader of the extension that follows the 768-byte table."""

    def __init__(self, data):
        self.data, self.pos = data, 768

    def take(self, fmt):
        values = struct.unpack_from("<" + fmt, self.data, self.pos)
        self.pos += struct.calcsize("<" + fmt)
        return values if len(values) > 1 else values[0]

    def text(self):
        n = self.take("I")
        value = self.data[self.pos:self.pos + n].decode()
        self.pos += n
        return value

    def colour(self):
        return "%02X%02X%02X" % self.take("BBB")

    def counted(self, body):
        out = []
        for _ in range(self.take("I")):
            start, length = self.pos, self.take("I")
            name = self.text()
            out.append((name, body()))
            assert self.pos == start + length, name
        return out


class PaletteFilesTest(unittest.TestCase):
    def test_script_writes_the_checked_in_files(self):
        with tempfile.TemporaryDirectory(prefix="tyx-palettes-") as out:
            subprocess.run([sys.executable, os.path.join(FOLDER, "make_palettes.py"), out], check=True)
            written = sorted(f for f in os.listdir(out))
            self.assertEqual(written, sorted(n + ".rpal" for n in SAMPLES))
            for name in written:
                with open(os.path.join(out, name), "rb") as f:
                    self.assertEqual(f.read(), read(name[:-5]), name)

    def test_sizes_and_sampled_entries(self):
        for name, samples in SAMPLES.items():
            with self.subTest(name):
                data = read(name)
                self.assertEqual(len(data), 1239 if name == "Fusion" else 768)
                got = ["%02X%02X%02X" % entry(data, n) for n in (0, 64, 128, 192, 255)]
                self.assertEqual(got, samples.split())

    def test_formula_palettes_at_every_entry(self):
        for name, formula in FORMULAS.items():
            data = read(name)
            for n in range(256):
                self.assertEqual(entry(data, n), formula(n), "%s %d" % (name, n))

    def test_fusion_extension(self):
        data = read("Fusion")
        r = CReader(data)
        self.assertEqual(r.take("B"), 1)
        keys = [(r.take("I"), r.colour()) for _ in range(r.take("I"))]
        self.assertEqual([k for k, _ in keys], [0, 16, 34, 80, 97, 113, 128, 193, 208, 224, 240, 255])
        for index, colour in keys:
            self.assertEqual(colour, "%02X%02X%02X" % entry(data, index), index)
        self.assertEqual(data[r.pos:r.pos + 8], b"_XMRPAL_")
        r.pos += 8
        self.assertEqual(r.take("H"), 1)
        colours = r.counted(r.colour)
        self.assertEqual(len(colours), 13)
        self.assertEqual(colours[0], ("segmentationAbove", "FF0000"))
        self.assertEqual(colours[-1], ("overflow", "0F000F"))
        lists = r.counted(lambda: [r.colour() for _ in range(r.take("I"))])
        self.assertEqual([n for n, _ in lists], ["roi"])
        self.assertEqual(len(lists[0][1]), 16)
        self.assertEqual(lists[0][1][0], "FF0000")
        self.assertEqual(lists[0][1][-1], "FF00FF")
        tags = r.counted(r.text)
        self.assertEqual(tags, [("title", "Fusion")])
        self.assertEqual(r.pos, len(data))


if __name__ == "__main__":
    unittest.main()
