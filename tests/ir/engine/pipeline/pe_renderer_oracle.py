"""NumPy oracle of the PE renderer: the index image, the 257-entry scale and the value indexes
of the renderer program must equal an independent NumPy rendering, frame type by frame type."""
import os
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "support", "python"))
import skips  # noqa: E402

try:
    import numpy as np
except ImportError:
    skips.exit_skipped("numpy is not available")

TOP = 65535
TYPES = {"UInt16": (3, np.uint16), "Int64": (6, np.int64), "Flt32": (8, np.float32), "Flt64": (9, np.float64)}


def index_map(hist, plateau):
    cum = np.zeros(TOP + 2, dtype=np.uint64)
    cum[1:] = np.cumsum(np.minimum(hist.astype(np.uint64), plateau))
    d = int(cum[TOP])
    if d == 0:
        return np.zeros(TOP + 1, dtype=np.int64)
    factor = np.float32(256) / np.float32(d)
    idx = (cum[: TOP + 1].astype(np.float32) * factor).astype(np.int64)
    return np.minimum(idx, 255)


def product_to_bin(p):
    p = np.asarray(p, dtype=np.float64)
    ok = (p >= 0) & (p < 2147483648.0)
    out = np.zeros(p.shape, dtype=np.int64)
    out[ok] = np.minimum(p[ok].astype(np.int64), TOP)
    return out


def std_clamp(x, a, b):
    # std::min(std::max(x, a), b) with the standard library's comparison order.
    y = np.where(x < a, a, x)
    return np.where(b < y, b, y)


def fill_scale(scale, filled):
    for j in range(1, 256):
        if not filled[j]:
            scale[j] = scale[j - 1]
    return scale


def raise_scale(scale, filled, image, vals):
    for i in np.unique(image):
        sel = vals[image == i]
        filled[i + 1] = True
        finite = sel[~np.isnan(sel)]
        if finite.size and finite.max() > scale[i + 1]:
            scale[i + 1] = finite.max()


def oracle_direct(data, use_range, low, high, plateau, values):
    v = data.astype(np.int64)
    lo, hi = int(np.trunc(low)), int(np.trunc(high))
    lower, upper = (min(lo, TOP), min(hi, TOP)) if use_range else (0, TOP)
    hb = np.clip(np.where(v < lower, lower, np.minimum(v, upper)), 0, TOP)
    imap = index_map(np.bincount(hb, minlength=TOP + 1), plateau)
    image = (imap[np.clip(np.minimum(v, TOP), 0, TOP)] & 0xFF).astype(np.uint8)
    if use_range:
        low_end, high_end = low, high
    elif v.size:
        low_end, high_end = float(v.min()), float(v.max())
    else:
        low_end, high_end = float(lo), float(hi)
    scale = np.full(257, low_end)
    scale[256] = high_end
    filled = np.zeros(257, dtype=bool)
    filled[0] = filled[256] = True
    raise_scale(scale, filled, image, v.astype(np.float64))
    fill_scale(scale, filled)
    vi = imap[np.clip(np.trunc(values.astype(np.float64)).astype(np.int64), 0, TOP)] & 0xFF
    return image, scale, vi.astype(np.uint8)


def oracle_rescaled(data, kind, use_range, low, high, use_log, fixed, plateau, values):
    n = data.size
    num = float(TOP) - 1.0
    if kind == "Flt32":
        lo, hi = np.float32(low), np.float32(high)
    elif kind == "Int64":
        lo, hi = np.int64(np.trunc(low)), np.int64(np.trunc(high))
    else:
        lo, hi = np.float64(low), np.float64(high)
    if not use_range and n:
        finite = data[~np.isnan(data)] if kind != "Int64" else data
        if finite.size:
            lo, hi = finite.min(), finite.max()
    with np.errstate(all="ignore"):
        if use_log:
            if kind == "Flt32":
                a, b = np.float32(np.log(np.float64(lo))), np.float32(np.log(np.float64(hi)))
                diff = float(np.float32(b - a))
            else:
                a, b = np.log(np.float64(lo)), np.log(np.float64(hi))
                diff = float(b - a)
            f = np.float32(num / diff) if diff != 0 and np.isfinite(diff) else np.float32(0)
        elif fixed is not None:
            f = np.float32(fixed)
        else:
            diff = float(np.float32(hi - lo)) if kind == "Flt32" else float(hi) - float(lo)
            f = np.float32(num / diff) if diff != 0 and np.isfinite(diff) else np.float32(0)

        def bins(x, from_values=False):
            if use_log:
                if kind == "Flt32":
                    lx = np.log(x.astype(np.float64)).astype(np.float32)
                    y = np.where(np.isnan(lx), a, std_clamp(lx, a, b)).astype(np.float32)
                    return product_to_bin(((y - a) * f).astype(np.float32))
                lx = np.log(x.astype(np.float64))
                y = np.where(np.isnan(lx), a, std_clamp(lx, a, b))
                return product_to_bin((y - a) * np.float64(f))
            if kind == "Int64":
                xi = np.trunc(x.astype(np.float64)).astype(np.int64) if from_values else x.astype(np.int64)
                y = std_clamp(xi, lo, hi)
                return product_to_bin((y - lo).astype(np.float32) * f)
            if kind == "Flt32":
                x = x.astype(np.float32)
                y = np.where(np.isnan(x), lo, std_clamp(x, lo, hi)).astype(np.float32)
                return product_to_bin(((y - lo) * f).astype(np.float32))
            x = x.astype(np.float64)
            y = np.where(np.isnan(x), lo, std_clamp(x, lo, hi))
            return product_to_bin((y - lo) * np.float64(f))

        b_pix = bins(data)
        imap = index_map(np.bincount(b_pix, minlength=TOP + 1), plateau)
        image = (imap[b_pix] & 0xFF).astype(np.uint8)
        scale = np.full(257, float(lo))
        scale[256] = float(hi)
        filled = np.zeros(257, dtype=bool)
        filled[0] = filled[256] = True
        raise_scale(scale, filled, image, data.astype(np.float64))
        scale[0], scale[256] = float(lo), float(hi)
        fill_scale(scale, filled)
        vi = (imap[bins(values, True)] & 0xFF).astype(np.uint8)
    return image, scale, vi


def run(tool, kind, data, width, height, use_range, low, high, use_log, fixed, plateau, values, tmp):
    code, dtype = TYPES[kind]
    header = struct.pack("<IIIBBBBddfII", code, width, height, int(use_range), int(use_log),
                         int(fixed is not None), 0, low, high, fixed or 0.0, plateau, values.size)
    path_in, path_out = os.path.join(tmp, "in.bin"), os.path.join(tmp, "out.bin")
    with open(path_in, "wb") as f:
        f.write(header + values.astype("<f4").tobytes() + data.astype(dtype).tobytes())
    subprocess.run([tool, path_in, path_out], check=True)
    raw = open(path_out, "rb").read()
    n = width * height
    image = np.frombuffer(raw[:n], dtype=np.uint8)
    scale = np.frombuffer(raw[n:n + 257 * 8], dtype="<f8")
    vi = np.frombuffer(raw[n + 257 * 8:], dtype=np.uint8)
    return image, scale, vi


def main():
    tool = sys.argv[1]
    rng = np.random.default_rng(7)
    w, h = 37, 23
    values = np.linspace(-50.0, 70000.0, 1024).astype(np.float32)
    frames = {
        "UInt16": rng.integers(1000, 9000, size=w * h).astype(np.uint16),
        "Int64": rng.integers(-500000, 3000000, size=w * h).astype(np.int64),
        "Flt32": (rng.normal(25.0, 8.0, size=w * h)).astype(np.float32),
        "Flt64": rng.normal(0.002, 0.0005, size=w * h).astype(np.float64),
    }
    cases = []
    for kind, data in frames.items():
        lo, hi = float(np.percentile(data, 10)), float(np.percentile(data, 90))
        cases += [
            (kind + " own range", kind, data, w, h, False, 0.0, 0.0, False, None, 2),
            (kind + " given range", kind, data, w, h, True, lo, hi, False, None, 3),
            (kind + " plateau 0", kind, data, w, h, True, lo, hi, False, None, 0),
            (kind + " large plateau", kind, data, w, h, False, 0.0, 0.0, False, None, 1 << 30),
        ]
        if kind != "UInt16":
            cases += [
                (kind + " log axis", kind, np.abs(data) + data.dtype.type(1), w, h, False, 0.0, 0.0, True, None, 2),
                (kind + " log axis, range at 0", kind, data, w, h, True, 0.0, hi, True, None, 2),
                (kind + " fixed factor", kind, data, w, h, True, lo, hi, False, 100.0, 2),
                (kind + " constant", kind, np.full(w * h, data[0]), w, h, False, 0.0, 0.0, False, None, 2),
            ]
    nan_frame = frames["Flt32"].copy()
    nan_frame[::7] = np.nan
    nan_lead = frames["Flt64"].copy()
    nan_lead[0] = np.nan
    cases += [
        ("empty UInt16", "UInt16", np.zeros(0, np.uint16), 0, 5, False, 0.0, 0.0, False, None, 2),
        ("empty Flt32", "Flt32", np.zeros(0, np.float32), 4, 0, True, 1.0, 2.0, False, None, 2),
        ("constant UInt16", "UInt16", np.full(w * h, 4242, np.uint16), w, h, False, 0.0, 0.0, False, None, 2),
        ("top bin only", "UInt16", np.full(w * h, 65535, np.uint16), w, h, False, 0.0, 0.0, False, None, 2),
        ("UInt16 range 1000 to 2000", "UInt16", rng.integers(500, 2500, size=w * h).astype(np.uint16), w, h, True,
         1000.0, 2000.0, False, None, 2),
        ("NaN Flt32", "Flt32", nan_frame, w, h, False, 0.0, 0.0, False, None, 2),
        ("NaN Flt32 given range", "Flt32", nan_frame, w, h, True, 10.0, 40.0, False, None, 2),
        ("leading NaN Flt64", "Flt64", nan_lead, w, h, False, 0.0, 0.0, False, None, 2),
    ]
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name, kind, data, cw, ch, use_range, low, high, use_log, fixed, plateau in cases:
            got = run(tool, kind, data, cw, ch, use_range, low, high, use_log, fixed, plateau, values, tmp)
            if kind == "UInt16":
                want = oracle_direct(data, use_range, low, high, plateau, values)
            else:
                want = oracle_rescaled(data, kind, use_range, low, high, use_log, fixed, plateau, values)
            for part, g, e in zip(("index image", "scale", "value indexes"), got, want):
                same = np.array_equal(g, e) if part != "scale" else np.array_equal(g, e, equal_nan=True)
                if not same:
                    failures += 1
                    bad = np.nonzero(np.asarray(g) != np.asarray(e))[0][:5]
                    print(f"FAIL {name}: {part} differs at {bad}: got {np.asarray(g)[bad]} want {np.asarray(e)[bad]}")
    if failures:
        return 1
    print(f"PE renderer agrees with the NumPy oracle on {len(cases)} frames")
    return 0


if __name__ == "__main__":
    sys.exit(main())
