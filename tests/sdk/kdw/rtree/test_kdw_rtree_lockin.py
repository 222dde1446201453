#!/usr/bin/env python3
"""The resource-tree back-end's lock-in frequency conversions recomputed in Python: camera trees
with random clocks are written with libResTree through ctypes, a back-end is made over each with
kdwCreateResTreeEx, and the C functions' answers are compared with the same steps computed here,
single-precision steps in numpy.float32 and double ones in Python floats:

    estimated input frequency = float32(base / (delay / 0.75))
    one-shot delay            = round(double(float32(base) / float32(f)) * 0.75)
    sample frequency          = float32(base / decimation)
    decimation                = round(float32(base) / float32(f))

with base = clock // 4 and rounding halves away from zero. Frequencies without a tick count (0,
negative, not finite, or a count beyond 32 bits) and stored counts of 0 answer 166.

    test_kdw_rtree_lockin.py <libkdwSDK.so> <libResTree.so> [seed]
"""
import ctypes
import math
import os
import random
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_kdw_rtree_timing as timing  # noqa: E402
from test_kdw_rtree_timing import INT32, Attributes, Library, Value, ValueUnion, check, random_constants  # noqa: E402

ENTRY = 5
INVALID = 166
MAX_COUNT = 0xFFFFFFFF


def round_half_away(x):
    """x >= 0: the nearest integer, halves up; exact for doubles."""
    low = math.floor(x)
    return low + 1 if x - low >= 0.5 else low


def est_input(base, delay):
    return np.float32(base / (delay / 0.75))


def count_for(base, f, factor):
    """round(double(float32(base) / float32(f)) * factor), or None without a 32-bit count."""
    f32 = np.float32(f)
    if not (math.isfinite(f32) and f32 > 0):
        return None
    with np.errstate(over="ignore", divide="ignore"):
        ticks = np.float32(base) / f32
    if not math.isfinite(ticks):
        return None
    count = round_half_away(float(ticks) * factor)
    return count if count <= MAX_COUNT else None


def delay_for(base, f):
    return count_for(base, f, 0.75)


def sample(base, decimation):
    return np.float32(base / decimation)


def decimation_for(base, f):
    return count_for(base, f, 1.0)


def bind(kdw):
    u32, vp, f32 = ctypes.c_uint32, ctypes.c_void_p, ctypes.c_float
    pu32, pf32 = ctypes.POINTER(u32), ctypes.POINTER(f32)
    for name, args in {
        "kdwGetLockinEstInputFreq": [vp, pf32],
        "kdwSetLockinEstInputFreq": [vp, f32],
        "kdwGetLockinSampleFreq": [vp, pf32],
        "kdwSetLockinSampleFreq": [vp, f32],
        "kdwGetLockinOneShotDelay": [vp, pu32],
        "kdwSetLockinOneShotDelay": [vp, u32],
        "kdwGetLockinSampleDecimation": [vp, pu32],
        "kdwSetLockinSampleDecimation": [vp, u32],
    }.items():
        f = getattr(kdw, name)
        f.restype, f.argtypes = u32, args


def frequencies(rng):
    """Log-uniform frequencies from 0.001 Hz to 10 MHz, whole hertz among them, and edges."""
    out = [10 ** rng.uniform(-3, 7) for _ in range(40)]
    out += [float(rng.randint(1, 100000)) for _ in range(10)]
    return out + [0.0, -1.0, float("nan"), float("inf"), 1e-30, 3.4e38]


def agree(kdw, handle, clock, rng):
    base = clock // 4
    u32, f32 = ctypes.c_uint32(), ctypes.c_float(-1)
    for _ in range(20):
        delay = rng.randint(1, 2_000_000)
        decimation = rng.randint(1, 2_000_000)
        check(kdw.kdwSetLockinOneShotDelay(handle, delay) == 0, "SetLockinOneShotDelay")
        check(kdw.kdwGetLockinEstInputFreq(handle, ctypes.byref(f32)) == 0
              and np.float32(f32.value) == est_input(base, delay),
              f"clock {clock}: EstInputFreq(delay {delay}) {f32.value!r} != {est_input(base, delay)!r}")
        check(kdw.kdwSetLockinSampleDecimation(handle, decimation) == 0, "SetLockinSampleDecimation")
        check(kdw.kdwGetLockinSampleFreq(handle, ctypes.byref(f32)) == 0
              and np.float32(f32.value) == sample(base, decimation),
              f"clock {clock}: SampleFreq(decimation {decimation}) {f32.value!r} != {sample(base, decimation)!r}")
    for f in frequencies(rng):
        for setter, getter, model in (("kdwSetLockinEstInputFreq", "kdwGetLockinOneShotDelay", delay_for),
                                      ("kdwSetLockinSampleFreq", "kdwGetLockinSampleDecimation", decimation_for)):
            u32.value = 7
            check(getattr(kdw, "kdwSetLockinOneShotDelay")(handle, 7) == 0
                  and getattr(kdw, "kdwSetLockinSampleDecimation")(handle, 7) == 0, "reset")
            expected = model(base, f)
            code = getattr(kdw, setter)(handle, f)
            got = getattr(kdw, getter)(handle, ctypes.byref(u32)) == 0 and u32.value
            if expected is None:
                check(code == INVALID and got == 7, f"clock {clock}: {setter}({f!r}) {code}, wrote {got}")
            else:
                check(code == 0 and got == expected, f"clock {clock}: {setter}({f!r}) {code}, {got} != {expected}")
    # Stored counts of 0 have no frequency.
    check(kdw.kdwSetLockinOneShotDelay(handle, 0) == 0 and kdw.kdwSetLockinSampleDecimation(handle, 0) == 0, "zeros")
    f32.value = 5
    check(kdw.kdwGetLockinEstInputFreq(handle, ctypes.byref(f32)) == INVALID and f32.value == 5, "delay 0")
    check(kdw.kdwGetLockinSampleFreq(handle, ctypes.byref(f32)) == INVALID and f32.value == 5, "decimation 0")


def main(argv):
    lib = Library(argv[1], argv[2])
    bind(lib.kdw)
    seed = int(argv[3]) if len(argv) > 3 else 20241231
    rng = random.Random(seed)
    entry = Attributes(ENTRY, True, False, False)
    with tempfile.TemporaryDirectory(prefix="kdw-rtree-lockin") as folder:
        clocks = [40_000_000, 1_000_000, 3, 4_294_967_295] + [rng.randint(1_000_000, 200_000_000) for _ in range(6)]
        for i, clock in enumerate(clocks):
            c = random_constants(rng)
            c["clockFrequency"] = clock if clock <= 0x7FFFFFFF else clock - (1 << 32)  # an int32 node
            tree = lib.camera(os.path.join(folder, f"c{i}.db"), c)
            for path in (".system.settings", ".system.settings.lockIn"):
                lib.add(tree, path, entry, None)
            for name in ("oneShotDelay", "decimationFactor"):
                lib.add(tree, ".system.settings.lockIn." + name, Attributes(INT32, True, True, False),
                        Value(INT32, ValueUnion(int32Value=1), 4))
            handle = ctypes.c_void_p()
            check(lib.kdw.kdwCreateResTreeEx(ctypes.byref(handle), tree, 0) == 0, "kdwCreateResTreeEx")
            agree(lib.kdw, handle, clock, rng)
            lib.kdw.kdwDestroy(handle)
            lib.res.resDestroy(tree)
    print(f"seed {seed}: {timing.checked - len(timing.failures)} of {timing.checked} agree")
    return 1 if timing.failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
