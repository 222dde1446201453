"""Compares the library's region statistics with NumPy on random frames.

Frames of several sample types get random masks and status bytes (bad, saturated and
segmentation bits). The plain figures must leave out pixels with status bits 0 to 2, the raw
ones take every masked pixel; positions are those of the first extreme in row order."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support", "python"))
import skips  # noqa: E402

try:
    import numpy as np
except ImportError:
    skips.exit_skipped("numpy is not installed")

TYPES = [  # EDataType number, NumPy type
    (1, np.uint8),
    (2, np.int16),
    (3, np.uint16),
    (4, np.int32),
    (8, np.float32),
    (9, np.float64),
]


def make_cases(rng):
    cases = []
    for type_id, dtype in TYPES:
        for width, height, mask_share in [(17, 11, 0.6), (64, 48, 0.3), (5, 3, 1.0), (9, 7, 0.0)]:
            if np.issubdtype(dtype, np.floating):
                values = (rng.standard_normal((height, width)) * 40 + 300).astype(dtype)
            else:
                info = np.iinfo(dtype)
                values = rng.integers(max(info.min, -30000), min(info.max, 30000), (height, width),
                                      endpoint=True).astype(dtype)
            mask = (rng.random((height, width)) < mask_share).astype(np.uint8)
            status = rng.choice(np.array([0, 0, 0, 1, 2, 4, 8, 16, 24], dtype=np.uint8), (height, width))
            cases.append((type_id, values, status, mask))
    return cases


def expected(values, status, mask):
    v = values.astype(np.float64)
    region = mask != 0
    plain = region & ((status & 7) == 0)
    out = {"ok": int(region.any())}
    if not region.any():
        return out
    ys, xs = np.nonzero(region)
    out.update(rawMin=v[region].min(), rawMax=v[region].max(), numRaw=int(region.sum()),
               left=int(xs.min()), top=int(ys.min()), right=int(xs.max()), bottom=int(ys.max()))
    out["num"] = int(plain.sum())
    if plain.any():
        flat = np.where(plain.ravel(), v.ravel(), np.nan)
        imin = int(np.nanargmin(flat))
        imax = int(np.nanargmax(flat))
        w = values.shape[1]
        out.update(mean=v[plain].mean(), sum=v[plain].sum(), std=v[plain].std(), min=v[plain].min(),
                   max=v[plain].max(), minPos=(imin % w, imin // w), maxPos=(imax % w, imax // w))
    return out


def close(a, b):
    return abs(a - b) <= 1e-9 * max(1.0, abs(a), abs(b))


def check(line, exp, label):
    f = line.split()
    got_ok = int(f[1])
    mean, total, std, vmin, vmax = map(float, f[2:7])
    min_x, min_y, max_x, max_y = map(int, f[7:11])
    raw_min, raw_max = float(f[11]), float(f[12])
    num, num_raw = int(f[13]), int(f[14])
    left, top, right, bottom = map(int, f[15:19])
    errors = []
    if got_ok != exp["ok"]:
        errors.append(f"ok {got_ok} != {exp['ok']}")
    if not exp["ok"]:
        if num or num_raw:
            errors.append("empty region counted pixels")
        return errors
    if not (close(raw_min, exp["rawMin"]) and close(raw_max, exp["rawMax"])):
        errors.append(f"raw range {raw_min},{raw_max} != {exp['rawMin']},{exp['rawMax']}")
    if (num, num_raw) != (exp["num"], exp["numRaw"]):
        errors.append(f"counts {num},{num_raw} != {exp['num']},{exp['numRaw']}")
    if (left, top, right, bottom) != (exp["left"], exp["top"], exp["right"], exp["bottom"]):
        errors.append("bounding box")
    if exp["num"]:
        for name, got, want in [("mean", mean, exp["mean"]), ("sum", total, exp["sum"]),
                                ("min", vmin, exp["min"]), ("max", vmax, exp["max"])]:
            if not close(got, want):
                errors.append(f"{name} {got} != {want}")
        if abs(std - exp["std"]) > 1e-7 * max(1.0, exp["std"]):
            errors.append(f"stdDev {std} != {exp['std']}")
        if (min_x, min_y) != exp["minPos"] or (max_x, max_y) != exp["maxPos"]:
            errors.append(f"positions {(min_x, min_y)},{(max_x, max_y)} != {exp['minPos']},{exp['maxPos']}")
    return [f"{label}: {e}" for e in errors]


def main():
    probe = sys.argv[1]
    rng = np.random.default_rng(20261221)
    cases = make_cases(rng)
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "frames.bin")
        with open(path, "wb") as f:
            for type_id, values, status, mask in cases:
                h, w = values.shape
                f.write(np.array([w, h, type_id], dtype="<u4").tobytes())
                f.write(values.astype(values.dtype.newbyteorder("<")).tobytes())
                f.write(status.tobytes())
                f.write(mask.tobytes())
        lines = subprocess.run([probe, path], check=True, capture_output=True, text=True).stdout.splitlines()
    if len(lines) != 2 * len(cases):
        print(f"expected {2 * len(cases)} lines, got {len(lines)}")
        return 1
    errors = []
    for i, (type_id, values, status, mask) in enumerate(cases):
        exp = expected(values, status, mask)
        for form, line in zip(("mask", "list"), lines[2 * i:2 * i + 2]):
            errors += check(line, exp, f"case {i} type {type_id} {values.shape} {form}")
    for e in errors:
        print(e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
