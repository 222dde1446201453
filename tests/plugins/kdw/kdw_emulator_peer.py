#!/usr/bin/env python3
"""Independent reader of the emulated Kdw camera's frames.

Reads frames.tsv (one frame a line: path, width, height, pattern, blackbody temperatures, whether a
one-step chamber profile ran, the gain and offset the tree held, then the SDK decoder's preset,
frame counter, IRIG day, hour, minute, second, millisecond, microsecond, integration time, frame
rate, gain, offset and record flag). Decodes each frame's header from the camera's header layout,
checks every field and the decoder's reading of it, and recomputes every image pixel from the
band radiance of the scene. Exit status 0 when all agree.
"""
import math
import struct
import sys

import numpy as np

R = 23.2630078125
B = 3597.07499999999
K = 9294122.124
RAD22 = 0.00011852245648255555
RAD24 = 0.00012865451919948
FULL = 16383

errors = []


def check(what, expected, got):
    if expected != got:
        errors.append(f"{what}: expected {expected!r}, got {got!r}")


def invrbf(t, r=R, b=B, f=1.0):
    return r / (math.exp(b / (t + 273.15)) - f)


def fake_counts(radiance, ms):
    v = radiance * ms * K
    if not v > 0:
        return 0
    return FULL if v >= FULL else int(v)


def output(counts, gain, offset):
    v = np.float32(counts) * np.float32(gain) + np.float32(offset)
    v = float(v)
    if not v > 0:
        return 0
    return FULL if v >= FULL else int(v)


def shifted(count, delta):
    return max(0, min(FULL, count + delta))


def scene(width, height, pattern, counts, gain, offset):
    lines = height - 1
    img = np.zeros((lines, width), dtype=np.int64)
    bg, mid, bb1, bb2 = (output(c, gain, offset) for c in counts)

    def rect(x0, x1, y0, y1, value):
        x1, y1 = min(x1, width), min(y1, lines)
        if x1 > x0 and y1 > y0:
            img[y0:y1, x0:x1] = value

    W, H = width, height
    if pattern == 3:
        img[:, :] = bb1
    elif pattern == 1:
        img[:, :] = bg
        rect(W // 4, (3 * W) >> 2, H // 4, int((H - 1) * 3 / 4), mid)
        rect((3 * W) >> 3, (5 * W) >> 3, (3 * H) >> 3, int((H - 1) * 5 / 8), bb1)
    elif pattern == 2:
        w10, h10 = W // 10, H // 10
        img[:, :] = bg
        rect(w10, 4 * w10, h10, 4 * h10, mid)
        rect(2 * w10, 3 * w10, 2 * h10, 3 * h10, bb1)
        rect(6 * w10, 9 * w10, 6 * h10, 9 * h10, mid)
        rect(7 * w10, 8 * w10, 7 * h10, 8 * h10, bb2)
    return img


def main(listing):
    # The band's constants as the model states them.
    check("radiance of 22", RAD22, invrbf(22))
    check("radiance of 24 (relative)", True, abs(invrbf(24) - RAD24) <= 1e-15 * RAD24)
    check("30 degrees at 2 ms", 3038, fake_counts(invrbf(30), 2.0))
    with open(listing) as lst:
        rows = [line.rstrip("\n").split("\t") for line in lst if line.strip()]
    for row in rows:
        path = row[0]
        width, height, pattern = int(row[1]), int(row[2]), int(row[3])
        bb1, bb2 = float(np.float32(row[4])), float(np.float32(row[5]))
        chamber = int(row[6])
        gain, offset = np.float32(row[7]), np.float32(row[8])
        sdk = row[9:]
        with open(path, "rb") as f:
            data = f.read()
        check(path + " size", width * height * 2, len(data))
        line = min(2 * width, 126)
        raw = data[:line] + bytes(126 - line)
        u8 = lambda o: raw[o]
        u16 = lambda o: struct.unpack_from("<H", raw, o)[0]
        u32 = lambda o: struct.unpack_from("<I", raw, o)[0]
        constants = {(0, 1): 15, (1, 1): 0, (18, 2): 7640, (28, 2): 0, (30, 2): 63, (44, 2): 15000,
                     (59, 1): 9, (60, 1): 3, (61, 1): 1, (62, 2): 2300, (64, 2): 30734, (66, 2): 30754,
                     (68, 2): 30784, (70, 2): 31314, (90, 1): 14, (92, 1): 1}
        for (offs, size), value in constants.items():
            if offs + size <= line:
                check(f"{path} byte {offs}", value, u8(offs) if size == 1 else u16(offs))
        status = u16(10)
        preset = status & 0xFF
        check(path + " preset", int(sdk[0]), preset & 3)
        check(path + " counter", int(sdk[1]), u32(20))
        check(path + " counter of the second frame", 2, u32(20))
        w1, w2 = u16(2), u16(4)
        day, hour = w1 >> 2, ((w1 & 3) << 4) | (w2 >> 12)
        minute, second = (w2 >> 6) & 63, w2 & 63
        micro = (u16(6) << 16) | u16(8)
        check(path + " irig", [int(v) for v in sdk[2:8]],
              [day, hour, minute, second, micro // 1000, micro % 1000])
        integration, frame_width = u32(24), u32(50)
        check(path + " integration", float(sdk[8]), integration / 6250.0 if line > 27 else 0.0)
        if line > 53:
            check(path + " frame rate", True, abs(float(sdk[9]) - 6250000.0 / frame_width) < 1e-3)
        if line > 57:
            g_field = max(0, min(65535, int(float(gain) * 16383))) if gain > 0 else 0
            o_field = max(0, min(65535, int(float(offset) * 2))) if offset > 0 else 0
            check(path + " gain field", g_field, u16(54))
            check(path + " offset field", o_field, u16(56))
            check(path + " decoded gain", True, abs(float(sdk[10]) - u16(54) / 16383.0) < 1e-6)
            check(path + " decoded offset", True, abs(float(sdk[11]) - u16(56) * 0.5) < 1e-6)
        check(path + " record flag", int(sdk[12]), (status >> 14) & 1)
        check(path + " recorder marks", 0, (status >> 6) & 0xF)
        check(path + " recorder counter", 0, u16(32))

        ms = integration / 6250.0
        counts = [fake_counts(RAD22, ms), fake_counts(RAD24, ms), fake_counts(invrbf(bb1), ms),
                  fake_counts(invrbf(bb2), ms)]
        temps = [u16(12), u16(14), u16(16)]
        if chamber:
            # A one-step chamber sits at its temperature; the header gives it back to 0.01 K.
            tc = temps[0] / 100.0 - 273.15 - 33.2 + 22.0
            candidates = [np.float32(round(tc, 1)), np.float32(math.floor(tc * 10) / 10)]
            tc = next((c for c in candidates
                       if int(((float(np.float32(c) - np.float32(22.0)) + 33.2) + 273.15) * 100) == temps[0]),
                      candidates[0])
            d = float(np.float32(tc) - np.float32(22.0))
            check(path + " chamber temperatures", temps,
                  [int(((d + k) + 273.15) * 100) for k in (33.2, 32.2, 35.2)])
            chamber_counts = fake_counts(invrbf(float(tc)), ms)
            delta = int((chamber_counts - counts[0]) / 10)
            counts = [shifted(c, delta) for c in counts]
        else:
            check(path + " temperatures", [30634, 30534, 30834], temps)
        if height < 2 or width == 0:
            continue
        image = np.frombuffer(data, dtype="<u2").reshape(height, width)[1:, :].astype(np.int64)
        expected = scene(width, height, pattern, counts, gain, offset)
        if not np.array_equal(expected, image):
            bad = np.argwhere(expected != image)[0]
            errors.append(f"{path} pixel {tuple(bad)}: expected {expected[tuple(bad)]}, got {image[tuple(bad)]}")
        if image.min() < 0 or image.max() > FULL:
            errors.append(path + " pixel out of range")
    for e in errors:
        print(e)
    print(f"{len(rows)} frames read, {len(errors)} disagreements")
    return 1 if errors or not rows else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
