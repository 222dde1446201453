#!/usr/bin/env python3
"""The two-point NUC and the bad-pixel detection against a NumPy computation of their own rules:
random 64 x 48 acquisitions with planted dead, hot, dark, bright and twinkling pixels, an existing
map and a factory list with entries outside the image. Gains, offsets, maps and the eleven
counters must agree exactly; the means are summed in pixel order, as the library sums them."""
import math
import os
import struct
import subprocess
import sys
import tempfile

import numpy as np

W, H = 64, 48
N = W * H
RATIO_LOW, RATIO_HIGH = 0.01, 100.0


def mean(values):
    total = 0.0
    for v in values:  # pixel order, not NumPy's pairwise sum
        total += float(v)
    return total / len(values)


def to_offset(x):
    if x <= -32768.0:
        return -32768
    if x >= 32767.0:
        return 32767
    return math.trunc(x)


def criteria(i, s, acq, ratios, counters):
    """Marks pixel i by the criteria in their order; counters by name."""
    hit = False
    if ratios is not None and s["gain"]:
        r = ratios[i]
        if r > 1.0 / s["gainMin"]:
            hit = True
            counters["belowGain"] += 1
        if r < 1.0 / s["gainMax"]:
            hit = True
            counters["aboveGain"] += 1
        if r > RATIO_HIGH or r < RATIO_LOW:
            hit = True
    if s["ad"]:
        for key, a in (("1", acq.get("A")), ("2", acq.get("B"))):
            if a is None:
                continue
            if a[0][i] < float(s["adMin"]):
                hit = True
                counters["belowAD" + key] += 1
            if a[0][i] > float(s["adMax"]):
                hit = True
                counters["aboveAD" + key] += 1
    if s["twinkle"]:
        if any(a is not None and a[1][i] > s["delta"] for a in (acq.get("A"), acq.get("B"), acq.get("T"))):
            hit = True
            counters["twinkle"] += 1
    return hit


def ratios_of(a, b):
    d = b[0] - a[0]
    dm = mean(d)
    if dm == 0.0 or not math.isfinite(dm):
        return None
    return d / dm


def finish(codes, existing, factory, counters):
    for i in range(N):
        if existing[i]:
            codes[i] = 2
    for x, y in factory:
        if x < W and y < H:
            codes[y * W + x] = 3
    counters["new"] = int(np.count_nonzero(codes == 1))
    counters["existing"] = int(np.count_nonzero(codes == 2))
    counters["factory"] = int(np.count_nonzero(codes == 3))
    counters["bad"] = counters["new"] + counters["existing"] + counters["factory"]
    return (codes != 0).astype(np.uint8)


def counter_list(c):
    return [c["bad"], c["aboveGain"], c["belowGain"], c["aboveAD1"], c["belowAD1"], c["aboveAD2"], c["belowAD2"],
            c["twinkle"], c["factory"], c["existing"], c["new"]]


def new_counters():
    return dict.fromkeys(["bad", "aboveGain", "belowGain", "aboveAD1", "belowAD1", "aboveAD2", "belowAD2", "twinkle",
                          "factory", "existing", "new"], 0)


def two_point(acq, s, existing, factory):
    a, b = acq["A"], acq["B"]
    r = ratios_of(a, b)
    counters = new_counters()
    codes = np.zeros(N, np.uint8)
    gain = np.ones(N, np.float32)
    v = np.zeros(N)
    for i in range(N):
        codes[i] = 1 if criteria(i, s, acq, r, counters) else 0
        if r is None:
            v[i] = a[0][i]
        elif RATIO_LOW <= r[i] <= RATIO_HIGH:
            gain[i] = np.float32(1.0 / r[i])
            v[i] = float(gain[i]) * a[0][i]
    bad = finish(codes, existing, factory, counters)
    m = mean(v)
    offset = np.array([to_offset(m - v[i]) for i in range(N)], np.int16)
    return gain, offset, bad, counter_list(counters)


def detection(acq, s, existing, factory):
    r = ratios_of(acq["A"], acq["B"]) if s["gain"] else None
    counters = new_counters()
    codes = np.array([1 if criteria(i, s, acq, r, counters) else 0 for i in range(N)], np.uint8)
    return finish(codes, existing, factory, counters), counter_list(counters)


def make_case(seed, with_t, equal=False):
    rng = np.random.default_rng(seed)
    frames = 16
    # Averages as an acquisition makes them: sums of integer frames over the frame count.
    a = rng.integers(900 * frames, 1100 * frames, N) / frames
    response = rng.normal(1.0, 0.08, N)
    b = a.copy() if equal else np.floor(a + 3000 * response * frames) / frames
    span_a = rng.integers(0, 90, N).astype(np.uint16)
    span_b = rng.integers(0, 90, N).astype(np.uint16)
    picks = rng.permutation(N)
    if not equal:
        b[picks[0:6]] = a[picks[0:6]]                      # dead: no response
        b[picks[6:12]] = a[picks[6:12]] + 3000 * 2.5       # hot: ratio about 2.5
        b[picks[12:14]] = a[picks[12:14]] + 10.0           # a ratio below the limit 0.01
        b[picks[18:22]] = 16500.0                          # bright in B
    a[picks[14:18]] = 40.0                                 # dark in A (and in B when equal)
    if equal:
        b[picks[14:18]] = 40.0
    span_a[picks[22:26]] = 400                             # twinkling in A
    span_b[picks[26:28]] = 101
    acq = {"A": (a, span_a), "B": (b, span_b)}
    if with_t:
        span_t = rng.integers(0, 90, N).astype(np.uint16)
        span_t[picks[28:32]] = 1000
        acq["T"] = (rng.integers(1000, 2000, N).astype(np.float64), span_t)
    existing = np.zeros(N, np.uint8)
    existing[picks[30:40]] = 1
    existing[picks[0]] = 1
    factory = [(int(p % W), int(p // W)) for p in picks[36:44]] + [(W, 0), (0, H), (W - 1, H - 1), (65535, 3)]
    return acq, existing, factory


def write_input(path, acq, s, existing, factory):
    with open(path, "wb") as f:
        f.write(struct.pack("<HHBBBBddHHH", W, H, "T" in acq, s["gain"], s["ad"], s["twinkle"], s["gainMin"],
                            s["gainMax"], s["adMin"], s["adMax"], s["delta"]))
        for key in ("A", "B", "T"):
            if key in acq:
                f.write(acq[key][0].astype("<f8").tobytes())
                f.write(acq[key][1].astype("<u2").tobytes())
        f.write(existing.tobytes())
        f.write(struct.pack("<I", len(factory)))
        for x, y in factory:
            f.write(struct.pack("<HH", x, y))


def read_output(path):
    data = open(path, "rb").read()
    at = 0

    def take(dtype, count):
        nonlocal at
        arr = np.frombuffer(data, dtype, count, at)
        at += arr.nbytes
        return arr

    gain, offset, bad = take("<f4", N), take("<i2", N), take("u1", N)
    counters = list(take("<u4", 11))
    bad_alone, counters_alone = take("u1", N), list(take("<u4", 11))
    assert at == len(data), (at, len(data))
    return gain, offset, bad, counters, bad_alone, counters_alone


def main():
    driver = sys.argv[1]
    defaults = dict(gain=1, ad=1, twinkle=1, gainMin=0.5, gainMax=1.5, adMin=100, adMax=16000, delta=100)
    cases = [
        ("defaults with T", 1, True, {}, False),
        ("defaults without T", 2, False, {}, False),
        ("gain switch off", 3, True, {"gain": 0}, False),
        ("narrow limits", 4, False, {"gainMin": 0.9, "gainMax": 1.1, "adMin": 950, "adMax": 1050, "delta": 40}, False),
        ("equal scenes", 5, False, {}, True),
    ]
    with tempfile.TemporaryDirectory() as work:
        for name, seed, with_t, changes, equal in cases:
            s = dict(defaults, **changes)
            acq, existing, factory = make_case(seed, with_t, equal)
            inp, out = os.path.join(work, "in.bin"), os.path.join(work, "out.bin")
            write_input(inp, acq, s, existing, factory)
            run = subprocess.run([driver, inp, out], capture_output=True, text=True, timeout=120)
            assert run.returncode == 0, (name, run.stderr)
            gain, offset, bad, counters, bad_alone, counters_alone = read_output(out)
            want_gain, want_offset, want_bad, want_counters = two_point(acq, s, existing, factory)
            assert np.array_equal(gain, want_gain), (name, np.flatnonzero(gain != want_gain)[:10])
            assert np.array_equal(offset, want_offset), (name, np.flatnonzero(offset != want_offset)[:10])
            assert np.array_equal(bad, want_bad), (name, np.flatnonzero(bad != want_bad)[:10])
            assert counters == want_counters, (name, counters, want_counters)
            assert want_counters[0] > 0 or equal, name
            want_bad_alone, want_counters_alone = detection(acq, s, existing, factory)
            assert np.array_equal(bad_alone, want_bad_alone), (name, np.flatnonzero(bad_alone != want_bad_alone)[:10])
            assert counters_alone == want_counters_alone, (name, counters_alone, want_counters_alone)
            print(f"{name}: {want_counters}")
    print("nuc oracle: all cases agree")


if __name__ == "__main__":
    main()
