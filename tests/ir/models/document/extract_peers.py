#!/usr/bin/env python3
"""Independent readers of what the document's extraction jobs write.

roi-csv <file> <rows> <cells>: Python's csv module reads the ROI pixel CSV: the number of lines
    and of cells per line, every filled cell a number, the corner cells of the first and the last
    line empty when <cells> is followed by "corners".
rjpeg <file> <frames> <width> <height>: jpeginfo -c and PIL decode the picture; exiftool -v3 lists
    its radiometric APP1 segments; the segments, split here from the bytes, hold a Zdq movie that
    the stand-in's independent reader parses: its frame count and image size.
"""
import csv
import io
import os
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "platform", "tyxfile"))
import zdq_reader  # noqa: E402


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(1)


def roi_csv(path, rows, cells, corners):
    data = open(path, "rb").read()
    if data and not data.endswith(b"\r\n"):
        fail("the last line does not end with CR LF")
    lines = list(csv.reader(io.StringIO(data.decode("ascii"), newline="")))
    if len(lines) != rows:
        fail("%d lines, expected %d" % (len(lines), rows))
    for line in lines:
        if len(line) != cells:
            fail("a line of %d cells, expected %d: %r" % (len(line), cells, line))
        for cell in line:
            if cell:
                float(cell)
    if corners:
        for line in (lines[0], lines[-1]):
            if line[0] or line[-1]:
                fail("a corner cell is filled: %r" % line)
    return 0


def segments(data):
    """The radiometric payloads in file order, walking the markers up to the start of scan."""
    if data[:2] != b"\xff\xd8":
        fail("no JPEG")
    pos, chunks = 2, []
    while pos + 4 <= len(data):
        marker = data[pos + 1]
        if marker == 0xDA:
            break
        length = struct.unpack_from(">H", data, pos + 2)[0]
        payload = data[pos + 4:pos + 2 + length]
        if marker == 0xE1 and payload[:5] == b"VURK\0":
            if payload[6] != len(chunks) % 256:
                fail("segment %d out of order" % len(chunks))
            chunks.append(payload[8:])
        pos += 2 + length
    return chunks


def rjpeg(path, frames, width, height):
    subprocess.run(["jpeginfo", "-c", path], check=True, stdout=subprocess.DEVNULL)
    from PIL import Image
    with Image.open(path) as image:
        image.load()
        if image.size != (width, height):
            fail("picture of %r" % (image.size,))
    chunks = segments(open(path, "rb").read())
    if not chunks:
        fail("no radiometric segment")
    listing = subprocess.run(["exiftool", "-v3", path], check=True, capture_output=True, text=True).stdout
    app1 = [l for l in listing.splitlines() if "APP1" in l]
    if len(app1) < len(chunks):
        fail("exiftool lists %d APP1 segments, expected %d" % (len(app1), len(chunks)))
    with tempfile.TemporaryDirectory() as tmp:
        movie = os.path.join(tmp, "embedded.zdq")
        open(movie, "wb").write(b"".join(chunks))
        size, pixels = zdq_reader.frames(movie)
    if size != (width, height) or len(pixels) != frames:
        fail("movie of %r with %d frames" % (size, len(pixels)))
    return 0


def main(argv):
    command, args = argv[1], argv[2:]
    if command == "roi-csv":
        return roi_csv(args[0], int(args[1]), int(args[2]), len(args) > 3 and args[3] == "corners")
    if command == "rjpeg":
        return rjpeg(args[0], int(args[1]), int(args[2]), int(args[3]))
    fail("unknown command " + command)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
