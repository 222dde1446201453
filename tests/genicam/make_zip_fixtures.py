#!/usr/bin/env python3
"""Writes the ZIP fixtures of the loader tests into the directory given as the only argument."""
import os
import sys
import zipfile

FIRST = """<?xml version="1.0"?>
<RegisterDescription ModelName="Zip">
""" + "".join(f'  <Integer Name="First{i}"><Value>{i}</Value></Integer>\n' for i in range(40)) + """</RegisterDescription>
"""
SECOND = """<?xml version="1.0"?>
<RegisterDescription><Integer Name="Second"><Value>2</Value></Integer></RegisterDescription>
"""


def write(path, entries, method):
    with zipfile.ZipFile(path, "w", compression=method) as z:
        for name, text in entries:
            z.writestr(name, text)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write(os.path.join(out, "stored.zip"), [("camera.xml", FIRST)], zipfile.ZIP_STORED)
    write(os.path.join(out, "deflated.zip"), [("camera.xml", FIRST)], zipfile.ZIP_DEFLATED)
    # Only the first entry counts, whatever its name.
    write(os.path.join(out, "several.zip"), [("zz-first.txt", FIRST), ("camera.xml", SECOND)], zipfile.ZIP_DEFLATED)
    write(os.path.join(out, "empty.zip"), [], zipfile.ZIP_STORED)
    with open(os.path.join(out, "deflated.zip"), "rb") as f:
        data = f.read()
    with open(os.path.join(out, "truncated.zip"), "wb") as f:
        f.write(data[: len(data) // 2])
    # The compressed bytes damaged behind an intact directory.
    header = 30 + len("camera.xml")
    damaged = bytearray(data)
    for i in range(header + 4, header + 24):
        damaged[i] ^= 0x5A
    with open(os.path.join(out, "damaged.zip"), "wb") as f:
        f.write(bytes(damaged))
    with open(os.path.join(out, "notzip.zip"), "w") as f:
        f.write(FIRST)
    with open(os.path.join(out, "first.xml"), "w") as f:
        f.write(FIRST)


if __name__ == "__main__":
    main()
