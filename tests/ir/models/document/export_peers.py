"""Independent readers of the files the per-frame export writes.

Each command reads an exported file with outside tools (tiffinfo, tifffile, pngcheck, PIL, the
csv module) and compares it with the expected samples the test wrote as raw little-endian
arrays; it exits 0 on a match and prints what differs otherwise.

  picture FILE EXPECTED_RGB WIDTH HEIGHT TOLERANCE
  tiff FILE EXPECTED DTYPE WIDTH HEIGHT          (DTYPE uint16 or float32)
  png16 FILE EXPECTED WIDTH HEIGHT
  csv FILE EXPECTED_F64 WIDTH HEIGHT HEADER_LINES
  mask FILE WIDTH HEIGHT
  pages FILE EXPECTED DTYPE WIDTH HEIGHT CHANNELS PAGES BIG   (a multi-page TIFF; EXPECTED holds
        every page one after the other; DTYPE uint8, uint16 or float32; BIG 1 for a BigTIFF)
"""
import csv
import subprocess
import sys

import numpy as np
from PIL import Image


def fail(message):
    print(message)
    sys.exit(1)


def raw(path, dtype, width, height, channels=1):
    data = np.fromfile(path, dtype=np.dtype(dtype).newbyteorder("<"))
    shape = (height, width, channels) if channels > 1 else (height, width)
    return data.reshape(shape)


def picture(path, expected, width, height, tolerance):
    want = raw(expected, "uint8", width, height, 3).astype(int)
    with Image.open(path) as image:
        got = np.asarray(image.convert("RGB")).astype(int)
    if got.shape != want.shape:
        fail(f"shape {got.shape} != {want.shape}")
    worst = int(np.abs(got - want).max())
    if worst > tolerance:
        fail(f"largest channel difference {worst} > {tolerance}")


def tiff(path, expected, dtype, width, height):
    import tifffile

    info = subprocess.run(["tiffinfo", path], capture_output=True, text=True, check=True).stdout
    bits, sample_format = (16, 1) if dtype == "uint16" else (32, 3)
    if f"Bits/Sample: {bits}" not in info:
        fail(f"tiffinfo does not report {bits} bits:\n{info}")
    with tifffile.TiffFile(path) as t:
        if len(t.pages) != 1:
            fail(f"{len(t.pages)} pages")
        page = t.pages[0]
        if page.bitspersample != bits or int(page.sampleformat) != sample_format:
            fail(f"bits {page.bitspersample} format {int(page.sampleformat)}")
        got = page.asarray()
    want = raw(expected, dtype, width, height)
    if got.dtype != want.dtype or not np.array_equal(got, want):
        fail(f"pixels differ: {got.dtype} {got.shape} vs {want.dtype} {want.shape}")


def png16(path, expected, width, height):
    check = subprocess.run(["pngcheck", "-v", path], capture_output=True, text=True)
    if check.returncode != 0 or "16-bit grayscale" not in check.stdout:
        fail(f"pngcheck:\n{check.stdout}{check.stderr}")
    with Image.open(path) as image:
        got = np.asarray(image).astype(np.uint16)
    want = raw(expected, "uint16", width, height)
    if not np.array_equal(got, want):
        fail(f"pixels differ, first at {np.argwhere(got != want)[:1]}")


def csv_file(path, expected, width, height, header_lines):
    data = open(path, "rb").read()
    lines = data.split(b"\r\n")
    if lines[-1] != b"" or any(b"\n" in line or b"\r" in line for line in lines[:-1]):
        fail("lines do not all end in CR LF")
    rows = list(csv.reader(line.decode() for line in lines[header_lines:-1]))
    want = raw(expected, "float64", width, height)
    if len(rows) != height:
        fail(f"{len(rows)} rows != {height}")
    for y, row in enumerate(rows):
        if row != ["%e" % v for v in want[y]]:
            fail(f"row {y} differs: {row[:3]} vs {['%e' % v for v in want[y][:3]]}")


def mask(path, width, height):
    check = subprocess.run(["pngcheck", "-v", path], capture_output=True, text=True)
    if check.returncode != 0 or "8-bit grayscale" not in check.stdout:
        fail(f"pngcheck:\n{check.stdout}{check.stderr}")
    with Image.open(path) as image:
        if image.size != (width, height) or image.mode != "L":
            fail(f"mask {image.size} {image.mode}")
        values = set(np.unique(np.asarray(image)).tolist())
    if not values <= {0, 255} or 255 not in values:
        fail(f"mask values {values}")


def pages(path, expected, dtype, width, height, channels, count, big):
    import tifffile

    info = subprocess.run(["tiffinfo", path], capture_output=True, text=True, check=True).stdout
    directories = info.count("TIFF Directory at offset")
    if directories != count:
        fail(f"tiffinfo lists {directories} directories, not {count}")
    bits = np.dtype(dtype).itemsize * 8
    if f"Bits/Sample: {bits}" not in info:
        fail(f"tiffinfo does not report {bits} bits")
    if channels == 3 and "RGB color" not in info:
        fail("tiffinfo does not report RGB pages")
    data = np.fromfile(expected, dtype=np.dtype(dtype).newbyteorder("<"))
    shape = (count, height, width, channels) if channels > 1 else (count, height, width)
    want = data.reshape(shape)
    with tifffile.TiffFile(path) as t:
        if bool(t.is_bigtiff) != big:
            fail(f"BigTIFF {t.is_bigtiff}, expected {big}")
        if len(t.pages) != count:
            fail(f"{len(t.pages)} pages")
        for index, page in enumerate(t.pages):
            got = page.asarray()
            if got.dtype != want.dtype or got.shape != want[index].shape:
                fail(f"page {index}: {got.dtype} {got.shape} vs {want.dtype} {want[index].shape}")
            if not np.array_equal(got, want[index]):
                fail(f"page {index}: pixels differ, first at {np.argwhere(got != want[index])[:1]}")


def main(argv):
    command, args = argv[1], argv[2:]
    if command == "picture":
        picture(args[0], args[1], int(args[2]), int(args[3]), int(args[4]))
    elif command == "tiff":
        tiff(args[0], args[1], args[2], int(args[3]), int(args[4]))
    elif command == "png16":
        png16(args[0], args[1], int(args[2]), int(args[3]))
    elif command == "csv":
        csv_file(args[0], args[1], int(args[2]), int(args[3]), int(args[4]))
    elif command == "mask":
        mask(args[0], int(args[1]), int(args[2]))
    elif command == "pages":
        pages(args[0], args[1], args[2], int(args[3]), int(args[4]), int(args[5]), int(args[6]), args[7] == "1")
    else:
        fail(f"unknown command {command}")


if __name__ == "__main__":
    main(sys.argv)
