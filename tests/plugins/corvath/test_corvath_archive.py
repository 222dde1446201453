#!/usr/bin/env python3
"""The Corvath plug-in's embedded archive, read from the plug-in's exported symbols and checked
with two real zip readers, zipinfo and Python's zipfile: its members in order, both files
deflated, their bytes those checked in, and the exported length the archive's own measure.

    test_corvath_archive.py <plug-in> <data folder>
"""
import ctypes
import io
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support", "python"))
import skips  # noqa: E402

MEMBERS = [("data/", 0), ("data/quelmheader.dat", 4096), ("data/skarvo.xml", None)]


def archive_bytes(plugin):
    library = ctypes.CDLL(plugin, mode=os.RTLD_NOW | os.RTLD_LOCAL)
    length = ctypes.c_uint.in_dll(library, "tyx_cam_corvath_data_zip_len").value
    data = (ctypes.c_ubyte * length).in_dll(library, "tyx_cam_corvath_data_zip")
    return bytes(data)


def measured_length(data):
    """Where the archive ends by its own records: the end-of-central-directory record (found from
    the back), its 22 bytes and its comment."""
    at = data.rfind(b"PK\x05\x06")
    if at < 0:
        return -1
    comment = struct.unpack_from("<H", data, at + 20)[0]
    return at + 22 + comment


def main(plugin, data_dir):
    failures = []

    def check(condition, message):
        if not condition:
            failures.append(message)

    data = archive_bytes(plugin)
    check(measured_length(data) == len(data), f"length {len(data)}, the archive measures {measured_length(data)}")

    with zipfile.ZipFile(io.BytesIO(data)) as archive:
        check(archive.testzip() is None, "a member fails its checksum")
        infos = archive.infolist()
        check([i.filename for i in infos] == [m[0] for m in MEMBERS], f"members {[i.filename for i in infos]}")
        for info in infos:
            if info.is_dir():
                check(info.file_size == 0, f"{info.filename}: {info.file_size} bytes")
                continue
            check(info.compress_type == zipfile.ZIP_DEFLATED, f"{info.filename}: method {info.compress_type}")
            with open(os.path.join(data_dir, os.path.basename(info.filename)), "rb") as f:
                expected = f.read()
            check(archive.read(info) == expected, f"{info.filename}: bytes differ from the checked-in file")
        sizes = {i.filename: i.file_size for i in infos}
        check(sizes.get("data/quelmheader.dat") == 4096, f"header {sizes.get('data/quelmheader.dat')} bytes")

    if shutil.which("zipinfo") is None:
        return skips.status("zipinfo is missing")
    with tempfile.NamedTemporaryFile(suffix=".zip") as f:
        f.write(data)
        f.flush()
        listing = subprocess.run(["zipinfo", f.name], capture_output=True, text=True, check=True).stdout
    rows = [line.split() for line in listing.splitlines() if line[:1] in ("d", "-")]
    # zipinfo's short form: permissions, version, system, size, type, method, date, time, name.
    listed = [(r[-1], int(r[3]), r[5]) for r in rows]
    check([n for n, _, _ in listed] == [m[0] for m in MEMBERS], f"zipinfo lists {listed}")
    for name, size, method in listed:
        if name.endswith("/"):
            continue
        check(method == "defN", f"zipinfo: {name} stored as {method}")
        expected = os.path.getsize(os.path.join(data_dir, os.path.basename(name)))
        check(size == expected, f"zipinfo: {name} {size} bytes, {expected} checked in")

    for failure in failures:
        print("FAIL", failure)
    print(f"archive of {len(data)} bytes: {'ok' if not failures else 'failed'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
