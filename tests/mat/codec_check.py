#!/usr/bin/env python3
"""The client's MessagePack codec beside python3-msgpack.

Encoding: for each row of the table the client's writer must give exactly msgpack.packb's bytes.
Decoding: whatever packb writes, the client's reader must read back (checked by re-encoding;
floats are re-encoded as doubles, as the writer's object form always does). Extension types and
the reserved byte 0xC1 must be refused.

    codec_check.py <path of tyxmat_codec>
"""
import struct
import subprocess
import sys

import msgpack


def text(n):
    return "".join(chr(ord("a") + i % 26) for i in range(n))


def blob(n):
    return bytes((i * 7) & 0xFF for i in range(n))


# Map keys with zero bytes and bytes that are not UTF-8 (kOddKeys in tyxmat_codec.cpp).
ODD_KEYS = [b"a\0b", b"\0", b"a", b"a\0", b"\xff\xfe", b"\xc3", b"x\0\xff\0", b""]


def value(kind, arg):
    if kind == "nil":
        return None
    if kind == "bool":
        return arg == "1"
    if kind in ("uint", "int"):
        return int(arg)
    if kind in ("double", "float"):
        return float(arg)
    if kind == "str":
        return text(int(arg))
    if kind == "bin":
        return blob(int(arg))
    if kind == "array":
        return [i % 200 for i in range(int(arg))]
    if kind == "map":
        return {"k%d" % i: -i for i in range(int(arg))}
    if kind == "object":
        return {"a": [1, -2, "x", None, True, 2.5], "b": {"c": b"\x01\x02\x03"}}
    if kind == "keys":
        return {k: i for i, k in enumerate(ODD_KEYS)}
    raise ValueError(kind)


def packed(kind, arg):
    v = value(kind, arg)
    if kind == "float":
        return msgpack.packb(v, use_single_float=True)
    if kind == "keys":
        # Keys of any bytes are raw strings (the str family), as the old form of bytes packs them.
        return msgpack.packb(v, use_bin_type=False)
    return msgpack.packb(v, use_bin_type=True)


# Every size class of every kind, with the boundaries on both sides.
UINTS = [0, 1, 127, 128, 255, 256, 65535, 65536, 2**32 - 1, 2**32, 2**63 - 1, 2**63, 2**64 - 1]
INTS = [-1, -31, -32, -33, -127, -128, -129, -32767, -32768, -32769, -2**31, -2**31 - 1, -2**63, 0, 5, 300]
DOUBLES = ["0", "-0.0", "1.5", "-2.25", "1e300", "3.141592653589793", "inf", "-inf"]
FLOATS = ["0", "1.5", "-2.25", "65504", "3.4028234663852886e38"]
LENGTHS = [0, 1, 31, 32, 255, 256, 65535, 65536]
COUNTS = [0, 1, 15, 16, 65535, 65536]

TABLE = ([("nil", "-"), ("bool", "0"), ("bool", "1"), ("object", "-"), ("keys", "-")]
         + [("uint", str(v)) for v in UINTS]
         + [("int", str(v)) for v in INTS]
         + [("double", v) for v in DOUBLES]
         + [("float", v) for v in FLOATS]
         + [("str", str(n)) for n in LENGTHS]
         + [("bin", str(n)) for n in LENGTHS]
         + [("array", str(n)) for n in COUNTS]
         + [("map", str(n)) for n in COUNTS])

REFUSED = [
    b"\xc1",
    msgpack.packb(msgpack.ExtType(1, b"a")),
    msgpack.packb(msgpack.ExtType(1, b"ab")),
    msgpack.packb(msgpack.ExtType(1, b"abcd")),
    msgpack.packb(msgpack.ExtType(1, b"abcdefgh")),
    msgpack.packb(msgpack.ExtType(1, b"0123456789abcdef")),
    msgpack.packb(msgpack.ExtType(2, b"abc")),
    msgpack.packb(msgpack.ExtType(3, b"x" * 300)),
    msgpack.packb(msgpack.ExtType(4, b"x" * 70000)),
    msgpack.packb([1, msgpack.ExtType(1, b"a")]),
    b"\x92\x01",          # an array that ends early
    b"\xdb\x00\x00\x00\x05ab",  # a string that ends early
]


def main():
    tool = sys.argv[1]
    lines = []
    expected = []
    for kind, arg in TABLE:
        lines.append("enc %s %s" % (kind, arg))
        expected.append(("encode %s %s" % (kind, arg), packed(kind, arg).hex()))
    for kind, arg in TABLE:
        data = packed(kind, arg)
        lines.append("dec " + data.hex())
        if kind == "float":
            want = msgpack.packb(struct.unpack(">f", data[1:])[0])
        else:
            want = data
        expected.append(("decode %s %s" % (kind, arg), want.hex()))
    for data in REFUSED:
        lines.append("dec " + data.hex())
        expected.append(("refuse " + data[:8].hex(), "ERR Failed to read."))

    run = subprocess.run([tool], input="\n".join(lines) + "\n", capture_output=True, text=True, timeout=120)
    got = run.stdout.splitlines()
    failed = 0
    if run.returncode != 0 or len(got) != len(expected):
        print("tool exited %d with %d lines for %d requests" % (run.returncode, len(got), len(expected)))
        print(run.stderr)
        return 1
    for (name, want), have in zip(expected, got):
        if want != have:
            failed += 1
            print("MISMATCH %s\n  want %s\n  have %s" % (name, want[:160], have[:160]))
    print("%d passed, %d failed" % (len(expected) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
