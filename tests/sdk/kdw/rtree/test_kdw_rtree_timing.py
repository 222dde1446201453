#!/usr/bin/env python3
"""The resource-tree back-end's clock and timing maths recomputed in Python: camera trees with
random detector constants are written with libResTree through ctypes, a back-end is made over each
with kdwCreateResTreeEx, and its conversions, window widths, integration bounds and low-cost
floors are compared with exact rational arithmetic (fractions) of the same rules. The
conversions follow the library's double steps exactly: each step is the correctly rounded
quotient or product of the step before.

    test_kdw_rtree_timing.py <libkdwSDK.so> <libResTree.so> [seed]
"""
import ctypes
import math
import os
import random
import sys
import tempfile
from fractions import Fraction

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from test_kdw_ctypes import Attributes, Value, ValueUnion  # noqa: E402

ENTRY, BOOL, INT32 = 5, 1, 2
MAX_CLOCKS = 0xFFFFFFFF
NO_CHANNELS = 166
LOW_COST = (16, 15)  # a low-cost row of the model table
NOT_LOW_COST = (16, 0)


def round_clocks(q):
    """A double quotient as a clock count: half away from zero, 0 for q <= 0, saturated."""
    if q <= 0:
        return 0
    r = math.floor(q + Fraction(1, 2))
    return min(r, MAX_CLOCKS)


def div(a, b):
    """The correctly rounded double quotient, as C's / of two doubles gives it."""
    return Fraction(float(Fraction(a) / Fraction(b)))


def mul(a, b):
    return Fraction(float(Fraction(a) * Fraction(b)))


class Model:
    def __init__(self, c):
        self.c = c

    def hertz_to_clocks(self, hz):
        return round_clocks(div(self.c["clockFrequency"], hz)) if hz > 0 else 0

    def clocks_to_hertz(self, clocks):
        return float(div(self.c["clockFrequency"], clocks))

    def per_ms(self):
        return div(self.c["clockFrequency"], 1000)

    def ms_to_clocks(self, ms):
        return round_clocks(mul(ms, self.per_ms()))

    def clocks_to_ms(self, clocks):
        return float(div(clocks, self.per_ms()))

    def columns(self, width):
        return 640 if self.c["roic"] == 11 else width

    def data(self, width, height):
        c = self.c
        k = 2 * c["readoutChannels"]
        return (height + c["deadRows"]) * (c["lineDeadWidth"] * k + self.columns(width)) // k

    def dead(self):
        c = self.c
        return c["frameDeadWidth"] + c["preIntegrationDeadWidth"] + c["postIntegrationDeadWidth"]

    def min_frame(self, width, height):
        return min(self.data(width, height) + self.dead() + self.c["pipelineDelay"], MAX_CLOCKS)

    def min_frame_ex(self, width, height, integration, itr):
        c = self.c
        d = self.data(width, height)
        if itr:
            r = d + integration + self.dead() + c["intDeadWidth"] + c["pipelineDelay"]
        else:
            r = max(d + self.dead() + c["pipelineDelay"],
                    integration + c["postIntegrationDeadWidth"] + c["pipelineDelay"] + c["intDeadWidth"])
        r = min(r, MAX_CLOCKS)
        if (c["cameraType"], c["subType"]) == LOW_COST:
            cols = self.columns(width)
            floor_hz = 480.0 if cols <= 160 else 240.0 if cols <= 320 else 60.0
            r = max(r, self.hertz_to_clocks(floor_hz))
        return r

    def max_int(self, frame):
        c = self.c
        dead = c["preIntegrationDeadWidth"] + c["postIntegrationDeadWidth"] + c["pipelineDelay"] + c["intDeadWidth"]
        return frame - dead if frame > dead else 0

    def is_itr(self, width, height, integration, frame):
        return self.data(width, height) + integration + self.dead() + self.c["intDeadWidth"] < frame


def random_constants(rng, channels=None):
    camera = rng.choice([LOW_COST, NOT_LOW_COST, (3, 0)])
    return {
        "readoutChannels": rng.randint(1, 16) if channels is None else channels,
        "clockFrequency": rng.randint(1_000_000, 200_000_000),
        "lineDeadWidth": rng.randint(0, 200),
        "deadRows": rng.randint(0, 12),
        "preIntegrationDeadWidth": rng.randint(0, 1000),
        "postIntegrationDeadWidth": rng.randint(0, 1000),
        "minimumIntegrationWidth": 1,
        "maximumIntegrationWidth": 1_000_000,
        "minimumFrameWidth": 10,
        "maximumFrameWidth": 100_000_000,
        "pipelineDelay": rng.randint(0, 300),
        "maximumGainLevel": rng.randint(0, 3),
        "intDeadWidth": rng.randint(0, 100),
        "frameDeadWidth": rng.randint(0, 100),
        "roic": rng.choice([5, 11]),
        "cameraType": camera[0],
        "subType": camera[1],
    }


class Library:
    def __init__(self, kdw_path, res_path):
        self.kdw = kdw = ctypes.CDLL(kdw_path)
        self.res = res = ctypes.CDLL(res_path)
        u32, vp, u16, d = ctypes.c_uint32, ctypes.c_void_p, ctypes.c_uint16, ctypes.c_double
        pu32, pd, pb = ctypes.POINTER(u32), ctypes.POINTER(d), ctypes.POINTER(ctypes.c_bool)
        for name, args in {
            "kdwCreateResTreeEx": [ctypes.POINTER(vp), vp, u32],
            "kdwDestroy": [vp],
            "kdwHertzToClocks": [vp, d, pu32],
            "kdwClocksToHertz": [vp, u32, pd],
            "kdwSnapHertz": [vp, d, pd],
            "kdwMillisecondsToClocks": [vp, d, pu32],
            "kdwClocksToMilliseconds": [vp, u32, pd],
            "kdwCalcDataWidth": [vp, pu32, u16, u16],
            "kdwCalcMinFrameWidth": [vp, pu32, u16, u16],
            "kdwCalcMinFrameWidthEx": [vp, pu32, u16, u16, u32, ctypes.c_bool],
            "kdwCalcMaxIntWidth": [vp, pu32, u32],
            "kdwIsITR": [vp, u16, u16, u32, u32, pb],
        }.items():
            f = getattr(kdw, name)
            f.restype, f.argtypes = u32, args
        res.resOpenDB.restype, res.resOpenDB.argtypes = ctypes.c_int, [ctypes.POINTER(vp), ctypes.c_char_p]
        res.resDestroy.restype, res.resDestroy.argtypes = ctypes.c_int, [vp]
        res.resAddResource.restype = ctypes.c_int
        res.resAddResource.argtypes = [vp, ctypes.c_char_p, ctypes.POINTER(Attributes), vp, ctypes.POINTER(Value)]

    def camera(self, file, c):
        tree = ctypes.c_void_p()
        if self.res.resOpenDB(ctypes.byref(tree), file.encode()) != 0:
            raise RuntimeError("resOpenDB")
        entry = Attributes(ENTRY, True, False, False)
        for path in (".system", ".system.info", ".system.info.fpa", ".version", ".version.product"):
            self.add(tree, path, entry, None)
        self.add(tree, ".system.ready", Attributes(BOOL, True, True, False),
                 Value(BOOL, ValueUnion(boolValue=True), 1))
        names = [n for n in c if n not in ("roic", "cameraType", "subType")]
        nodes = [(".system.info.fpa." + n, c[n]) for n in names]
        nodes += [(".version.product.roicType", c["roic"]), (".version.product.cameraType", c["cameraType"]),
                  (".version.product.subType", c["subType"])]
        for path, value in nodes:
            self.add(tree, path, Attributes(INT32, True, True, False),
                     Value(INT32, ValueUnion(int32Value=value), 4))
        return tree

    def add(self, tree, path, attributes, value):
        code = self.res.resAddResource(tree, path.encode(), ctypes.byref(attributes), None,
                                       ctypes.byref(value) if value is not None else None)
        if code != 0:
            raise RuntimeError(f"resAddResource {path}: {code}")


failures = []
checked = 0


def check(ok, what):
    global checked
    checked += 1
    if not ok:
        failures.append(what)
        print(f"FAILED: {what}")


def agree(lib, handle, model, rng):
    kdw = lib.kdw
    u32, d, b = ctypes.c_uint32(), ctypes.c_double(), ctypes.c_bool()
    for _ in range(6):
        hz = rng.uniform(0.5, 5000.0)
        check(kdw.kdwHertzToClocks(handle, hz, ctypes.byref(u32)) == 0 and u32.value == model.hertz_to_clocks(hz),
              f"HertzToClocks({hz!r}) {u32.value} != {model.hertz_to_clocks(hz)}")
        clocks = rng.randint(1, 50_000_000)
        check(kdw.kdwClocksToHertz(handle, clocks, ctypes.byref(d)) == 0 and d.value == model.clocks_to_hertz(clocks),
              f"ClocksToHertz({clocks})")
        snapped = model.clocks_to_hertz(model.hertz_to_clocks(hz))
        check(kdw.kdwSnapHertz(handle, hz, ctypes.byref(d)) == 0 and d.value == snapped, f"SnapHertz({hz!r})")
        ms = rng.uniform(0.001, 200.0)
        check(kdw.kdwMillisecondsToClocks(handle, ms, ctypes.byref(u32)) == 0 and u32.value == model.ms_to_clocks(ms),
              f"MillisecondsToClocks({ms!r}) {u32.value} != {model.ms_to_clocks(ms)}")
        check(kdw.kdwClocksToMilliseconds(handle, clocks, ctypes.byref(d)) == 0 and d.value == model.clocks_to_ms(clocks),
              f"ClocksToMilliseconds({clocks})")
    for _ in range(8):
        w, h = rng.randint(1, 2048), rng.randint(1, 2048)
        i, f = rng.randint(0, 2_000_000), rng.randint(0, 4_000_000)
        itr = rng.random() < 0.5
        check(kdw.kdwCalcDataWidth(handle, ctypes.byref(u32), w, h) == 0 and u32.value == model.data(w, h),
              f"CalcDataWidth({w}, {h})")
        check(kdw.kdwCalcMinFrameWidth(handle, ctypes.byref(u32), w, h) == 0 and u32.value == model.min_frame(w, h),
              f"CalcMinFrameWidth({w}, {h})")
        check(kdw.kdwCalcMinFrameWidthEx(handle, ctypes.byref(u32), w, h, i, itr) == 0 and
              u32.value == model.min_frame_ex(w, h, i, itr),
              f"CalcMinFrameWidthEx({w}, {h}, {i}, {itr}) {u32.value} != {model.min_frame_ex(w, h, i, itr)}")
        check(kdw.kdwCalcMaxIntWidth(handle, ctypes.byref(u32), f) == 0 and u32.value == model.max_int(f),
              f"CalcMaxIntWidth({f})")
        check(kdw.kdwIsITR(handle, w, h, i, f, ctypes.byref(b)) == 0 and b.value == model.is_itr(w, h, i, f),
              f"IsITR({w}, {h}, {i}, {f})")


def main(argv):
    lib = Library(argv[1], argv[2])
    seed = int(argv[3]) if len(argv) > 3 else 20240611
    rng = random.Random(seed)
    with tempfile.TemporaryDirectory(prefix="kdw-rtree-timing") as folder:
        for n in range(10):
            c = random_constants(rng)
            tree = lib.camera(os.path.join(folder, f"camera{n}.resdb"), c)
            handle = ctypes.c_void_p()
            check(lib.kdw.kdwCreateResTreeEx(ctypes.byref(handle), tree, 0) == 0, "kdwCreateResTreeEx")
            agree(lib, handle, Model(c), rng)
            lib.kdw.kdwDestroy(handle)
            lib.res.resDestroy(tree)
        # No readout channels: every window computation answers an error and writes nothing.
        c = random_constants(rng, channels=0)
        tree = lib.camera(os.path.join(folder, "nochannels.resdb"), c)
        handle = ctypes.c_void_p()
        check(lib.kdw.kdwCreateResTreeEx(ctypes.byref(handle), tree, 0) == 0, "kdwCreateResTreeEx")
        out = ctypes.c_uint32(7)
        check(lib.kdw.kdwCalcDataWidth(handle, ctypes.byref(out), 640, 512) == NO_CHANNELS and out.value == 7,
              "no readout channels")
        lib.kdw.kdwDestroy(handle)
        lib.res.resDestroy(tree)
    print(f"seed {seed}: {checked - len(failures)} of {checked} agree")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
