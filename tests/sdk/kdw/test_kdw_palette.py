#!/usr/bin/env python3
"""The overlay palette of libkdwSDK against a ramp computed anew: numpy recomputes the
piecewise-linear ramp through the nine key colours in float32 (step and running sum both single
precision, each entry the running value truncated toward zero), the eight fixed colours replace the
first entries, and all 256 entries must match what kdwGetVideoOverlayPalette writes through ctypes
with a NULL handle. The byte after the table must stay as it was.

    test_kdw_palette.py <libkdwSDK.so>
"""
import ctypes
import sys

import numpy as np

f32 = np.float32

KEYS = [(0, (0, 0, 0)), (42, (64, 0, 128)), (54, (0, 0, 255)), (98, (0, 255, 255)), (156, (24, 68, 17)),
        (191, (255, 0, 0)), (213, (255, 128, 0)), (233, (255, 255, 0)), (256, (255, 255, 255))]
FIXED = [(0, 0, 0), (0, 84, 155), (0, 0, 0), (255, 255, 255), (0, 255, 0), (255, 242, 0), (255, 0, 0),
         (0, 0, 255)]


def expected_palette():
    out = np.zeros((256, 3), dtype=np.uint8)
    for (a, va), (b, vb) in zip(KEYS, KEYS[1:]):
        start = np.array(va, dtype=f32)
        step = (np.array(vb, dtype=f32) - start) / f32(b - a)
        value = start.copy()
        for i in range(a, b):
            out[i] = np.trunc(value).astype(np.uint8)
            value = (value + step).astype(f32)
    out[:len(FIXED)] = np.array(FIXED, dtype=np.uint8)
    return out


def main():
    lib = ctypes.CDLL(sys.argv[1])
    lib.kdwGetVideoOverlayPalette.restype = ctypes.c_uint32
    lib.kdwGetVideoOverlayPalette.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    buffer = (ctypes.c_uint8 * (3 * 256 + 1))(*([0xA5] * (3 * 256 + 1)))
    result = lib.kdwGetVideoOverlayPalette(None, buffer)
    got = np.frombuffer(bytes(buffer), dtype=np.uint8)
    want = expected_palette()
    failures = []
    if result != 0:
        failures.append(f"result {result:#x}, expected 0")
    if got[768] != 0xA5:
        failures.append("the byte after the table was written")
    for i in range(256):
        if tuple(got[3 * i:3 * i + 3]) != tuple(want[i]):
            failures.append(f"entry {i}: {tuple(int(v) for v in got[3 * i:3 * i + 3])}, "
                            f"expected {tuple(int(v) for v in want[i])}")
    # The ramp reproduces the sums' rounding, not the exact quotient.
    if tuple(want[127]) != (12, 161, 135) or tuple(want[255]) != (255, 255, 243):
        failures.append("the reference ramp itself is off")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
