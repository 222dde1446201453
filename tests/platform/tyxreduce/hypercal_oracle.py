"""The hyper-calibration conversion against a NumPy implementation of docs/formats/hypercal-model.md.

The script writes calibration blocks (those of the emulated camera's NUCs and harder ones) to the
probe program, which converts every count of the linear range to a temperature and a few
temperatures to integration times with the library. This file computes the same from the model's
text alone: in-band radiance by its own Gauss-Legendre quadrature, the response's inverse, and the
radiance's inverse by bisection. Temperatures must agree within 1e-4 K and integration times within
1e-5 relative; counts without a temperature must be the same ones.

    hypercal_oracle.py <probe> [<part>/<parts>]

With <part>/<parts> (1-based) only every <parts>-th case from the <part>-th on is compared, so that
the parts of the cases can run side by side."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support", "python"))
import skips  # noqa: E402

try:
    import numpy as np
except ImportError:
    skips.exit_skipped("numpy is not installed")

H = 6.62607015e-34
C = 299792458.0
K = 1.380649e-23
C1 = 2.0 * H * C * C * 1e24  # W·µm⁴/(m²·sr)
C2 = H * C / K * 1e6  # µm·K
BAND = (3.0, 5.0)
T_REF = 75.0
NODES, WEIGHTS = np.polynomial.legendre.leggauss(96)


def radiance_uw(kelvin):
    """In-band radiance in µW/(sr·cm²) of each temperature of an array."""
    lo, hi = BAND
    wl = 0.5 * (hi - lo) * NODES + 0.5 * (hi + lo)
    t = np.asarray(kelvin, dtype=float)[..., None]
    spectral = C1 / (wl ** 5 * np.expm1(C2 / (wl * t)))
    return (spectral * WEIGHTS).sum(axis=-1) * 0.5 * (hi - lo) * 1e-4 * 1e6


def kelvin_of_radiance(radiance):
    """Bisection over the table's range, 150 K to 2500 K, then Newton steps; NaN outside it."""
    radiance = np.asarray(radiance, dtype=float)
    lo = np.full(radiance.shape, 150.0)
    hi = np.full(radiance.shape, 2500.0)
    for _ in range(24):
        mid = 0.5 * (lo + hi)
        below = radiance_uw(mid) < radiance
        lo = np.where(below, mid, lo)
        hi = np.where(below, hi, mid)
    t = 0.5 * (lo + hi)
    for _ in range(2):
        slope = (radiance_uw(t + 1e-3) - radiance_uw(t - 1e-3)) / 2e-3
        t = t - (radiance_uw(t) - radiance) / slope
    inside = (radiance >= radiance_uw(150.0)) & (radiance <= radiance_uw(2500.0))
    return np.where(inside, t, np.nan)


def log_signal(cal, counts):
    a, b, p2, o_dl, o_s = cal["a"], cal["b"], cal["p2"], cal["o_dl"], cal["o_s"]
    d = np.asarray(counts, dtype=float) - o_dl - o_s
    with np.errstate(invalid="ignore", divide="ignore"):
        y = np.log(np.where(d > 0, d, np.nan))
        disc = b * b - 4.0 * p2 * (a - y)
        root = np.sqrt(np.where(disc >= 0, disc, np.nan))
        den = b + root
        return np.where(den > 0, 2.0 * (y - a) / den, np.nan)


def f32(x):
    return float(np.float32(x))


def main():
    probe = sys.argv[1]
    part, parts = map(int, sys.argv[2].split("/")) if len(sys.argv) > 2 else (1, 1)
    if not 1 <= part <= parts:
        print(f"part {part} of {parts}: no such part")
        return 2
    # The emulated camera's three calibrated NUCs, a second-order response of either sign, a
    # short and a long integration time.
    base = [
        dict(a=-7.25, b=1.84, p2=0.0, o_dl=512.0, o_s=0.0, o_it=0.35, tau=0.92, lo=600, hi=15800),
        dict(a=-7.1, b=1.82, p2=0.0, o_dl=530.0, o_s=0.0, o_it=0.4, tau=0.92, lo=600, hi=15800),
        dict(a=-5.9, b=1.61, p2=1e-6, o_dl=640.0, o_s=12.0, o_it=0.3, tau=0.88, lo=800, hi=15000),
        dict(a=-4.0, b=1.2, p2=0.004, o_dl=300.0, o_s=5.0, o_it=1.5, tau=0.8, lo=310, hi=60000),
        dict(a=-9.0, b=2.1, p2=-0.003, o_dl=100.0, o_s=0.0, o_it=0.0, tau=0.95, lo=50, hi=30000),
    ]
    cases = []
    for cal in base:
        for it in (1200.0, 180.0, 20000.0):
            cal = {k: (f32(v) if isinstance(v, float) else v) for k, v in cal.items()}
            cases.append((cal, f32(it), [5.0, 30.0, 150.0, 300.0], (cal["lo"] + cal["hi"]) * 0.5))
    cases = cases[part - 1::parts]
    text = ""
    for cal, it, temps, count in cases:
        fields = [cal["a"], cal["b"], cal["p2"], cal["o_dl"], cal["o_s"], cal["o_it"], cal["tau"], cal["lo"],
                  cal["hi"], it, len(temps), *temps, count]
        text += " ".join(repr(v) for v in fields) + "\n"
    out = subprocess.run([probe], input=text, capture_output=True, text=True, check=True).stdout
    lines = out.splitlines()
    if len(lines) != 2 * len(cases):
        print(f"probe answered {len(lines)} lines for {len(cases)} cases")
        return 1
    failures = 0
    compared = 0
    for n, (cal, it, temps, count) in enumerate(cases):
        got = np.array([float(v) for v in lines[2 * n].split()])
        counts = np.arange(cal["lo"], cal["hi"] + 1, dtype=float)
        exposure = cal["tau"] * (it + cal["o_it"])
        want = kelvin_of_radiance(np.exp(log_signal(cal, counts)) * T_REF / exposure) - 273.15
        if got.shape != want.shape:
            print(f"case {n}: {got.size} temperatures for {want.size} counts")
            failures += 1
            continue
        if not np.array_equal(np.isnan(got), np.isnan(want)):
            print(f"case {n}: counts without temperature differ")
            failures += 1
        both = ~np.isnan(want)
        worst = np.max(np.abs(got[both] - want[both]), initial=0.0)
        compared += int(both.sum())
        if not worst <= 1e-4:
            print(f"case {n}: temperatures differ by up to {worst:.3g} K")
            failures += 1
        got_it = np.array([float(v) for v in lines[2 * n + 1].split()])
        u = log_signal(cal, count)
        want_it = np.exp(u) * T_REF / (cal["tau"] * radiance_uw(np.array(temps) + 273.15)) - cal["o_it"]
        rel = np.abs(got_it - want_it) / np.abs(want_it)
        if not np.all(rel <= 1e-5):
            print(f"case {n}: integration times {got_it} against {want_it}")
            failures += 1
    print(f"{len(cases)} cases, {compared} temperatures, {failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
