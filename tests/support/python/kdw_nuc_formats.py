"""An independent reader and writer of the Kdw camera NUC file and the Grevix NUC set, written with
numpy from docs/formats/kdw-nuc.md and docs/formats/kdw-grevix.md. The tests of the NUC-file
library and of the NUC-file tool make their fixtures and check their outputs with it.

    sys.path.insert(0, <tests/support/python>); import kdw_nuc_formats
"""
import random

import numpy as np


def nuc_header(fields, shuffle=True):
    lines = [f"{k} {v}" for k, v in fields.items()]
    if shuffle:
        random.shuffle(lines)
        lines = [line[0].upper() + line[1:] if i % 2 else line.upper().split(" ", 1)[0] + " " + line.split(" ", 1)[1]
                 for i, line in enumerate(lines)]
    return ("HDSize Auto\r\nKeyWrd KDWNUC\r\n" + "\r\n".join(lines) + "\r\nDATA\r\n").encode()


def read_nuc(path):
    data = open(path, "rb").read()
    end = data.index(b"\r\nDATA\r\n") + len(b"\r\nDATA\r\n")
    header = {}
    for line in data[:end].decode().split("\r\n"):
        if " " in line:
            key, value = line.split(" ", 1)
            header[key] = value
    return data[:end], header, np.fromfile(path, dtype="<u4", offset=end)


def write_grevix(path, data_type, plane, version=1, extra=()):
    height, width = plane.shape
    head = bytearray(26 if version == 1 else 419)
    head[0], head[1] = version, data_type
    head[2:6] = np.array([width, height], dtype="<u2").tobytes()
    if version == 2:
        head[26:29] = b"\x01\x02\x03"
        head[35:35 + 5] = b"notes"
    with open(path, "wb") as f:
        f.write(bytes(head))
        f.write(plane.tobytes())
        for p in extra:
            f.write(p.astype("<f4").tobytes())


def read_grevix(path):
    raw = open(path, "rb").read()
    version, data_type = raw[0], raw[1]
    width, height = np.frombuffer(raw[2:6], dtype="<u2")
    offset = 26 if version == 1 else 419
    dtype = {0: "<f4", 1: "<i2", 2: "u1"}[data_type]
    return version, data_type, np.fromfile(path, dtype=dtype, offset=offset,
                                           count=int(width) * int(height)).reshape(height, width)


def encode(offset, flags, gain):
    """The NUC word by numpy: offset clamped to 14 bits, gain clamped to 0..4 and times 16383 in
    single precision, truncated."""
    offset = np.clip(offset.astype(np.int32), -8192, 8191)
    gain = np.clip(gain.astype(np.float32), np.float32(0), np.float32(4))
    code = (gain * np.float32(16383)).astype(np.uint32)
    return (code << 16) | ((offset.astype(np.uint32) & 0x3FFF) << 2) | (flags.astype(np.uint32) & 3)


def decode(words):
    """gain (single precision), offset and flags of NUC words, as numpy arrays."""
    words = np.asarray(words, dtype=np.uint32)
    gain = (words >> 16).astype(np.float32) / np.float32(16383)
    offset = (words & 0xFFFF).astype(np.uint16).view(np.int16) >> 2
    return gain, offset, (words & 3).astype(np.uint8)
