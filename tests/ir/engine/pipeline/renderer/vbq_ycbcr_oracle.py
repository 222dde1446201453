#!/usr/bin/env python3
"""Checks the Vbq effect's YCbCr conversion against PIL's JPEG conversions.

For a spread of thermal colours, edges and gains, the probe's output must lie within 1 of
PIL's RGB -> YCbCr, luma + edge * gain limited to 16..235, YCbCr -> RGB. PIL converts in fixed
point, so its intermediate Y, Cb and Cr can differ by one step from the floating-point
conversion, and the way back multiplies a step of Cr by 1.402 and of Cb by 1.772: each sample is
therefore compared with PIL's way back from its intermediate values moved by at most one step
each, and must lie within 1 of one of them. Grey thermal colours (Cb = Cr = 0) are compared
strictly. Exits 77 when PIL is missing.
"""
import itertools
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "support", "python"))
import skips  # noqa: E402

try:
    from PIL import Image
except ImportError:
    skips.exit_skipped("PIL is not available")


def samples():
    levels = [0, 1, 17, 64, 127, 128, 129, 200, 254, 255]
    out = [(g, g, g) for g in range(256)]
    for r in levels:
        for g in levels:
            for b in levels:
                out.append((r, g, b))
    rng = random.Random(20261227)
    out += [(rng.randrange(256), rng.randrange(256), rng.randrange(256)) for _ in range(1000)]
    edges = [-128, -50, -7, -1, 0, 1, 3, 40, 127]
    return [(r, g, b, edges[i % len(edges)]) for i, (r, g, b) in enumerate(out)]


STEPS = list(itertools.product((-1, 0, 1), repeat=3))


def reference(rows, alpha):
    """Per sample, the candidate outputs: PIL's way back from its own intermediate values moved
    by the steps (the first candidate is PIL's unmoved result)."""
    rgb = Image.frombytes("RGB", (len(rows), 1), bytes(v for r in rows for v in r[:3]))
    ycc = list(rgb.convert("YCbCr").getdata())
    merged = []
    for (y, cb, cr), row in zip(ycc, rows):
        for dy, dcb, dcr in STEPS:
            luma = min(max(int(row[3] * alpha + y + dy), 16), 235)
            merged += [luma, min(max(cb + dcb, 0), 255), min(max(cr + dcr, 0), 255)]
    back = list(Image.frombytes("YCbCr", (len(merged) // 3, 1), bytes(merged)).convert("RGB").getdata())
    n = len(STEPS)
    exact = STEPS.index((0, 0, 0))
    return [(back[i * n + exact], back[i * n:(i + 1) * n]) for i in range(len(rows))]


def distance(a, b):
    return max(abs(x - y) for x, y in zip(a, b))


def main():
    if len(sys.argv) != 2:
        print("usage: vbq_ycbcr_oracle.py PROBE")
        return 2
    probe = sys.argv[1]
    rows = samples()
    text = "".join("%d %d %d %d\n" % r for r in rows)
    failures = 0
    worst = 0
    for alpha in ("2.0", "1.0", "0.5", "3.75"):
        run = subprocess.run([probe, alpha], input=text, capture_output=True, text=True, check=False)
        if run.returncode != 0:
            print("probe failed:", run.returncode, run.stderr)
            return 1
        got = [tuple(int(v) for v in line.split()) for line in run.stdout.splitlines()]
        want = reference(rows, float(alpha))
        if len(got) != len(want):
            print("probe printed %d pixels for %d samples" % (len(got), len(want)))
            return 1
        for row, g, (exact, candidates) in zip(rows, got, want):
            strict = row[0] == row[1] == row[2]
            diff = distance(g, exact) if strict else min(distance(g, c) for c in candidates)
            worst = max(worst, diff)
            if diff > 1:
                failures += 1
                if failures <= 20:
                    print("alpha %s sample %s: probe %s, PIL %s" % (alpha, row, g, exact))
    print("largest difference %d, %d samples off by more than 1" % (worst, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
