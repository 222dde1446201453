#!/usr/bin/env python3
"""Thick profiles against an oracle of plain float loops in the kernel's order.

Writes random frames of the nine sample types with random masks (row strides above the width,
bytes past the width set at random, since they must not count), both directions and the five
statistics, runs thick_profile_probe over them and compares every sample bit for bit (NaN with
NaN). NumPy checks the same profiles loosely, as an oracle that shares none of the loops.
"""
import math
import os
import random
import struct
import subprocess
import sys
import tempfile

import numpy as np

# EDataType number: struct code and the range random samples are drawn from.
TYPES = {
    0: ('b', -128, 127),
    1: ('B', 0, 255),
    2: ('h', -32768, 32767),
    3: ('H', 0, 65535),
    4: ('i', -2**31, 2**31 - 1),
    5: ('I', 0, 2**32 - 1),
    6: ('q', -2**62, 2**62),
    8: ('f', None, None),
    9: ('d', None, None),
}


def to_float32(r):
    try:
        return struct.unpack('<f', struct.pack('<f', r))[0]
    except OverflowError:
        return math.copysign(math.inf, r)


def div(a, b):
    if b == 0.0:
        if a == 0.0 or math.isnan(a):
            return math.nan
        return math.copysign(math.inf, a)
    return a / b


def sqrt(v):
    if math.isnan(v) or v < 0.0:
        return math.nan
    return math.sqrt(v)


def oracle(samples, width, height, mask, stride, direction, stat):
    """The kernel's algorithm in plain Python floats (IEEE doubles), pixel by pixel."""
    if stat > 4 or width == 0 or height == 0:
        return [], []
    horizontal = direction == 0
    bins = width if horizontal else height
    pixels = []
    for y in range(height):
        for x in range(width):
            if mask is None or mask[y * stride + x] != 0:
                pixels.append((x if horizontal else y, float(samples[y * width + x])))
    acc = [0.0] * bins
    count = [0] * bins
    for b, v in pixels:
        if stat == 0:
            if count[b] == 0 or acc[b] > v:
                acc[b] = v
        elif stat == 1:
            if count[b] == 0 or v > acc[b]:
                acc[b] = v
        else:
            acc[b] = acc[b] + v
        count[b] += 1
    dev = [0.0] * bins
    sq = [0.0] * bins
    if stat == 4:
        for b in range(bins):
            if count[b]:
                acc[b] = acc[b] / float(count[b])
        for b, v in pixels:
            d = v - acc[b]
            dev[b] = dev[b] + d
            sq[b] = sq[b] + d * d
    values, length = [], []
    for b in range(bins):
        n = count[b]
        if n == 0:
            continue
        if stat == 2:
            r = acc[b] / float(n)
        elif stat == 4:
            r = sqrt(div(sq[b] - (dev[b] * dev[b]) / float(n), float(n - 1)))
        else:
            r = acc[b]
        values.append(to_float32(r))
        length.append(float(len(length) + 1))
    return values, length


def random_samples(rng, type_code, n):
    code, lo, hi = TYPES[type_code]
    if code == 'f':
        out = [to_float32(rng.gauss(0.0, 1000.0)) for _ in range(n)]
    elif code == 'd':
        out = [rng.gauss(0.0, 1.0e6) for _ in range(n)]
    else:
        # Mostly near one end of the type so that sums carry many digits, some anywhere.
        out = [rng.randint(lo, hi) if rng.random() < 0.5 else rng.randint(max(lo, hi - 1000), hi) for _ in range(n)]
    if code in 'fd' and rng.random() < 0.3:
        for _ in range(max(1, n // 50)):
            out[rng.randrange(n)] = math.nan
    return out


def make_case(rng, type_code, direction, stat):
    width = rng.randint(1, 23)
    height = rng.randint(1, 17)
    stride = width + rng.randint(1, 9)
    samples = random_samples(rng, type_code, width * height)
    mask = None
    if rng.random() < 0.85:
        density = rng.choice([0.05, 0.3, 0.7, 1.0])
        mask = bytearray(height * stride)
        for y in range(height):
            for x in range(stride):
                if x >= width:
                    mask[y * stride + x] = rng.randint(1, 255)
                elif rng.random() < density:
                    mask[y * stride + x] = rng.randint(1, 255)
    return (type_code, width, height, stride, mask, direction, stat, samples)


def encode(case):
    type_code, width, height, stride, mask, direction, stat, samples = case
    head = struct.pack('<7I', type_code, width, height, stride, 1 if mask is not None else 0, direction, stat)
    body = struct.pack('<%d%s' % (len(samples), TYPES[type_code][0]), *samples)
    return head + body + (bytes(mask) if mask is not None else b'')


def same(a, b):
    if math.isnan(a) or math.isnan(b):
        return math.isnan(a) and math.isnan(b)
    return struct.pack('<f', a) == struct.pack('<f', b)


def numpy_check(case, values):
    """Loose agreement with NumPy's statistics for profiles without NaN."""
    type_code, width, height, stride, mask, direction, stat, samples = case
    frame = np.array(samples, dtype=np.float64).reshape(height, width)
    if np.isnan(frame).any() or np.abs(frame).max() > 2.0**53:
        return True
    if mask is None:
        selected = np.ones((height, width), dtype=bool)
    else:
        selected = np.frombuffer(bytes(mask), dtype=np.uint8).reshape(height, stride)[:, :width] != 0
    if direction != 0:
        frame, selected = frame.T, selected.T
    expected = []
    for column, chosen in zip(frame.T, selected.T):
        v = column[chosen]
        if v.size == 0:
            continue
        if stat == 4 and v.size < 2:
            expected.append(math.nan)
            continue
        expected.append([np.min, np.max, np.mean, np.sum, lambda a: np.std(a, ddof=1)][stat](v))
    got = np.array(values, dtype=np.float64)
    expected = np.array(expected, dtype=np.float64)
    scale = max(1.0, float(np.nanmax(np.abs(frame))) if frame.size else 1.0)
    return got.shape == expected.shape and np.allclose(got, expected, rtol=1e-5, atol=1e-6 * scale, equal_nan=True)


def main():
    probe = sys.argv[1]
    rng = random.Random(4913)
    cases = []
    for type_code in TYPES:
        for direction in (0, 1):
            for stat in range(5):
                for _ in range(4):
                    cases.append(make_case(rng, type_code, direction, stat))
    with tempfile.TemporaryDirectory() as folder:
        case_path = os.path.join(folder, 'cases.bin')
        result_path = os.path.join(folder, 'results.bin')
        with open(case_path, 'wb') as f:
            for case in cases:
                f.write(encode(case))
        subprocess.run([probe, case_path, result_path], check=True)
        with open(result_path, 'rb') as f:
            data = f.read()
    failures = 0
    offset = 0
    for index, case in enumerate(cases):
        (n,) = struct.unpack_from('<I', data, offset)
        offset += 4
        values = list(struct.unpack_from('<%df' % n, data, offset))
        offset += 4 * n
        length = list(struct.unpack_from('<%df' % n, data, offset))
        offset += 4 * n
        type_code, width, height, stride, mask, direction, stat, samples = case
        want_values, want_length = oracle(samples, width, height, mask, stride, direction, stat)
        exact = len(values) == len(want_values) and all(map(same, values, want_values)) and length == want_length
        loose = numpy_check(case, values)
        if not exact or not loose:
            failures += 1
            print('case %d (type %d, %dx%d, stride %d, direction %d, stat %d): exact %s, numpy %s' %
                  (index, type_code, width, height, stride, direction, stat, exact, loose))
            print('  kernel ', values[:8], length[:8])
            print('  oracle ', want_values[:8], want_length[:8])
    if offset != len(data):
        print('result file holds %d bytes, %d read' % (len(data), offset))
        failures += 1
    print('%d cases, %d failed' % (len(cases), failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
