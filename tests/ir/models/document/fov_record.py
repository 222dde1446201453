#!/usr/bin/env python3
"""Prints the fields of the record of one kind that a Zdq movie keeps outside its frames (the last
such block, as an update leaves it), read with the independent Zdq reader: one "name=value" line
each. Exit status 1 when the movie holds no such record.

Usage: fov_record.py MOVIE TYPE-ID"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "platform",
                                "tyxfile"))
import zdq_reader  # noqa: E402

FRAME_NONE = 0xFFFFFFFF


def main():
    path, type_id = sys.argv[1], sys.argv[2].upper()
    blocks = zdq_reader.parse(path)[0]
    records = [b for b in blocks if b[1] == type_id and b[5] == FRAME_NONE]
    if not records:
        return 1
    payload = records[-1][6]
    (count,) = struct.unpack_from("<I", payload, 0)
    assert 4 + count <= len(payload), "field text past the payload"
    sys.stdout.write(payload[4:4 + count].decode("utf-8"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
