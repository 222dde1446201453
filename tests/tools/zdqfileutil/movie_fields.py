#!/usr/bin/env python3
"""Independent readers for the movie tool's tests, with struct and NumPy alone:
  userheader <movie>          the user frame header of a Zdq movie: one line per field (type, size,
                              name, unit, class) read from its configuration, then one line per
                              frame with each field's value decoded by its type
  counts R B F G O T          R / (exp(B / T) - F) / G + O in single precision, truncated"""
import os
import struct
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "tyxfile"))
import zdq_reader  # noqa: E402

USER = "{C69F67A9-4197-48B8-AA6F-F4D584C02118}"


def text(payload, pos):
    (n,) = struct.unpack_from("<I", payload, pos)
    return payload[pos + 4:pos + 4 + n].decode(), pos + 4 + n


def value(kind, size, raw):
    if kind == 0:
        return str(raw[0])
    if kind in (1, 2):
        code = {1: "b", 2: "h", 4: "i", 8: "q"}[size]
        return str(struct.unpack("<" + (code if kind == 1 else code.upper()), raw)[0])
    if kind == 3:
        return repr(struct.unpack("<f" if size == 4 else "<d", raw)[0])
    if kind == 4:
        return raw.rstrip(b"\0").decode()
    return str(struct.unpack("<Q", raw)[0])


def userheader(path):
    blocks = zdq_reader.parse_blocks(open(path, "rb").read())
    payload, total_size, frame_size, _, _, _, _, entries = zdq_reader.layout(blocks)
    config, offset = 512, 0
    for type_id, size, config_size in entries:
        if type_id == USER:
            break
        config += config_size
        offset += size
    else:
        print("none")
        return 0
    version, count = struct.unpack_from("<II", payload, config)
    assert version == 0x00010000, hex(version)
    pos, fields = config + 8, []
    for _ in range(count):
        kind, size = struct.unpack_from("<II", payload, pos)
        name, pos = text(payload, pos + 8)
        unit, pos = text(payload, pos)
        klass, pos = text(payload, pos)
        fields.append((kind, size))
        print(kind, size, name, unit or "-", klass or "-")
    frames = (len(payload) - total_size) // frame_size
    for k in range(frames):
        at = total_size + k * frame_size + offset
        values = []
        for kind, size in fields:
            values.append(value(kind, size, payload[at:at + size]))
            at += size
        print("frame", k, " ".join(values))
    return 0


def counts(r, b, f, g, o, t):
    r, b, f, g, o, t = (np.float32(v) for v in (r, b, f, g, o, t))
    with np.errstate(all="ignore"):
        c = r / (np.exp(b / t) - f) / g + o
    print(int(np.trunc(c)))
    return 0


if __name__ == "__main__":
    if sys.argv[1] == "userheader":
        sys.exit(userheader(sys.argv[2]))
    sys.exit(counts(*(float(v) for v in sys.argv[2:8])))
