"""Band radiance of a blackbody against SciPy's adaptive quadrature.

For a set of temperatures and camera bands the script integrates Planck's law itself and asks
the library (through the probe program) for the same radiance, W/(sr·cm²), directly and through
its table. Both must agree within 0.1 %, and the table must give the temperature back."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support", "python"))
import skips  # noqa: E402

try:
    import numpy as np
    from scipy import integrate
except ImportError:
    skips.exit_skipped("numpy or scipy is not installed")

H = 6.62607015e-34
C = 299792458.0
K = 1.380649e-23
C1 = 2.0 * H * C * C * 1e24  # W·µm⁴/(m²·sr)
C2 = H * C / K * 1e6  # µm·K

BANDS = [(3.0, 5.0), (7.5, 13.0), (8.0, 14.0), (1.5, 5.1), (3.7, 4.1), (0.9, 1.7)]
TEMPERATURES = [200.0, 253.15, 273.15, 300.0, 373.15, 500.0, 873.15, 1273.15, 2000.0]


def band_radiance(kelvin, low, high):
    def spectral(wl):
        return C1 / (wl ** 5 * np.expm1(C2 / (wl * kelvin)))

    value, _ = integrate.quad(spectral, low, high, epsabs=0.0, epsrel=1e-12, limit=200)
    return value * 1e-4  # per cm²


def main():
    probe = sys.argv[1]
    cases = [(t, lo, hi) for lo, hi in BANDS for t in TEMPERATURES]
    text = "".join(f"{t!r} {lo!r} {hi!r}\n" for t, lo, hi in cases)
    out = subprocess.run([probe], input=text, capture_output=True, text=True, check=True).stdout
    rows = [list(map(float, line.split())) for line in out.splitlines()]
    if len(rows) != len(cases):
        print(f"probe answered {len(rows)} lines for {len(cases)} cases")
        return 1
    failures = 0
    for (t, lo, hi), (direct, tabulated, back) in zip(cases, rows):
        expected = band_radiance(t, lo, hi)
        for name, got in (("integral", direct), ("table", tabulated)):
            rel = abs(got - expected) / expected
            if not rel <= 1e-3:
                print(f"{name}: T={t} K band {lo}-{hi} µm: {got:.9g} against {expected:.9g} ({rel:.2e})")
                failures += 1
        if not abs(back - t) <= 1e-3:
            print(f"table inverse: T={t} K band {lo}-{hi} µm gives {back}")
            failures += 1
    print(f"{len(cases)} cases, {failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
