#!/usr/bin/env python3
"""The two port checksums against independent oracles: Python's zlib.crc32 for the CoaXPress CRC
and an RFC 1071 one's-complement sum written here for the GenCP checksum.

usage: test_port_checksums.py <port_checksum_tool>
"""
import random
import struct
import subprocess
import sys
import zlib


def rfc1071(data, initial):
    """One's-complement sum of big-endian 16-bit words (odd byte padded), complemented."""
    words = data + (b"\0" if len(data) % 2 else b"")
    total = initial + sum(struct.unpack(">%dH" % (len(words) // 2), words))
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return ~total & 0xFFFF


def main():
    tool = sys.argv[1]
    rng = random.Random(1071)
    blocks = [b"", b"\x00", b"\xff", b"123456789", b"\xff" * 2, b"\xff" * 3, b"\xff" * 513,
              b"\x80\x00" * 40000, bytes(range(256))]
    blocks += [bytes(rng.getrandbits(8) for _ in range(rng.randrange(0, 700))) for _ in range(200)]
    udp_cases = []
    for block in blocks:
        if len(block) <= 0xFFFF:
            for initial in (0, 1, 0xFFFF, 0x10000, 0xFFFFFFFF, rng.getrandbits(32)):
                udp_cases.append((block, initial))

    lines = ["cxp %s" % (block.hex() or "-") for block in blocks]
    lines += ["udp %s %d" % (block.hex() or "-", initial) for block, initial in udp_cases]
    out = subprocess.run([tool], input="\n".join(lines) + "\n", capture_output=True, text=True,
                         timeout=120, check=True).stdout.split("\n")

    failures = 0
    for i, block in enumerate(blocks):
        register = zlib.crc32(block) ^ 0xFFFFFFFF
        swapped = struct.unpack("<I", struct.pack(">I", register))[0]
        want = "%08x %08x" % (register, swapped)
        if out[i] != want:
            failures += 1
            print("cxp %d bytes: got %s, want %s" % (len(block), out[i], want))
    for j, (block, initial) in enumerate(udp_cases):
        want = "%04x" % rfc1071(block, initial)
        got = out[len(blocks) + j]
        if got != want:
            failures += 1
            print("udp %d bytes, initial %d: got %s, want %s" % (len(block), initial, got, want))
    print("%d blocks, %d checksum cases, %d failures" % (len(blocks), len(udp_cases), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
