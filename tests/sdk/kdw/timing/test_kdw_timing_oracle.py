#!/usr/bin/env python3
"""An independent oracle for the shared timing arithmetic: 10,000 random constants, rates, times
and windows, and the range cases, computed here with exact integers and fractions and compared
with what kdw_timing_cases prints. Clock counts take the same IEEE double quotient the C++ forms,
rounded half away from zero exactly; widths are exact integers saturated at 32 bits.

    test_kdw_timing_oracle.py <kdw_timing_cases>
"""
import math
import random
import subprocess
import sys
from fractions import Fraction

TOP = 0xFFFFFFFF
NO_CHANNELS = 166


def round_half_away(q):
    exact = Fraction(q)
    whole = math.floor(abs(exact) + Fraction(1, 2))
    return whole if exact >= 0 else -whole


def clocks(quotient, valid):
    if not valid or math.isnan(quotient) or quotient <= 0:
        return 0
    if math.isinf(quotient):
        return TOP
    rounded = round_half_away(quotient)
    return TOP if rounded > TOP else max(rounded, 0)


def hertz_clocks(clock, hertz):
    if math.isnan(hertz) or hertz <= 0:
        return 0
    return clocks(float(clock) / hertz, True)


def millisecond_clocks(clock, milliseconds):
    if math.isnan(milliseconds):
        return 0
    return clocks(milliseconds * (float(clock) / 1000.0), True)


def saturate(value):
    return TOP if value > TOP else value


def widths(k):
    c2 = 2 * k["channels"]
    if c2 == 0:
        return NO_CHANNELS, None, NO_CHANNELS, None, NO_CHANNELS, None  # nothing written
    w = 640 if k["readout"] == 11 else k["width"]
    data = ((k["height"] + k["deadRows"]) * (k["lineDead"] * c2 + w)) // c2
    base = data + k["frameDead"] + k["pre"] + k["post"] + k["pipeline"]
    if k["itr"]:
        ex = base + k["integration"] + k["intDead"]
    else:
        ex = max(base, k["integration"] + k["post"] + k["pipeline"] + k["intDead"])
    return 0, saturate(data), 0, saturate(base), 0, saturate(ex)


def u32(rng):
    # Small, large and extreme values, so that saturation is reached as often as ordinary results.
    return rng.choice([rng.randrange(0, 100), rng.randrange(0, 100000), rng.randrange(0, 1 << 24),
                       rng.randrange(0, 1 << 32), TOP - rng.randrange(0, 1000)])


def real(rng):
    return rng.choice([rng.uniform(-10.0, 10.0), 10.0 ** rng.uniform(-13, 10), rng.uniform(0, 1e6),
                       float(rng.randrange(1, 1000)) + 0.5, 0.0, -1.0, float("nan"), float("inf"), 1e-12])


def cases(rng, count):
    for _ in range(count):
        yield {
            "channels": rng.choice([0, 1, 2, 4, 8, rng.randrange(0, 256)]),
            "clock": rng.choice([1000, 1000000, 10000000, 40000000, rng.randrange(0, 1 << 32)]),
            "lineDead": u32(rng), "deadRows": u32(rng), "pre": u32(rng), "post": u32(rng),
            "pipeline": u32(rng), "intDead": u32(rng), "frameDead": u32(rng),
            "readout": rng.choice([0, 10, 11, rng.randrange(0, 256)]),
            "width": rng.randrange(0, 65536), "height": rng.randrange(0, 65536),
            "integration": u32(rng), "itr": rng.randrange(0, 2),
            "hertz": real(rng), "milliseconds": real(rng),
        }


FIELDS = ["channels", "clock", "lineDead", "deadRows", "pre", "post", "pipeline", "intDead", "frameDead", "readout",
          "width", "height", "integration", "itr"]


def main(argv):
    rng = random.Random(85115)
    table = list(cases(rng, 10000))
    text = "".join(" ".join(str(k[f]) for f in FIELDS) + " %s %s\n" % (k["hertz"].hex(), k["milliseconds"].hex())
                   for k in table)
    out = subprocess.run([argv[1]], input=text, capture_output=True, text=True, check=True, timeout=120).stdout
    lines = out.splitlines()
    if len(lines) != len(table):
        print("expected %d answers, got %d" % (len(table), len(lines)))
        return 1
    failures = 0
    for k, line in zip(table, lines):
        got = [int(v) for v in line.split()]
        results = widths(k)
        expected = [hertz_clocks(k["clock"], k["hertz"]), millisecond_clocks(k["clock"], k["milliseconds"])]
        for i in range(0, 6, 2):
            expected += [results[i], 0 if results[i + 1] is None else results[i + 1]]  # 0: left as it was
        if got != expected:
            failures += 1
            if failures <= 10:
                print("case %r: got %r, expected %r" % (k, got, expected))
    print("%d of %d cases disagree" % (failures, len(table)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
