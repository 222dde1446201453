"""The spatial filters on Flt32 frames against scipy.ndimage with mode='mirror' (the border
reflected without repeating the edge pixel): Gaussian, window average and median, kernels 3 and 5,
on random 37 x 23 and 640 x 512 frames."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "support", "python"))
import skips  # noqa: E402

try:
    import numpy as np
    from scipy import ndimage
except ImportError:
    skips.exit_skipped("numpy or scipy missing")

probe = sys.argv[1]
rng = np.random.default_rng(20261222)
failures = 0

with tempfile.TemporaryDirectory() as tmp:
    src = os.path.join(tmp, "in.raw")
    dst = os.path.join(tmp, "out.raw")
    for width, height in ((37, 23), (640, 512)):
        image = rng.uniform(-100.0, 400.0, size=(height, width)).astype(np.float32)
        image.tofile(src)
        for k in (3, 5):
            for name, sigma in (("Gaussian", 0.85), ("Gaussian", 1.7), ("Window Average", 0), ("Median", 0)):
                subprocess.run([probe, "filter", name, str(k), str(sigma), "Flt32", str(width), str(height), src,
                                dst], check=True)
                ours = np.fromfile(dst, dtype=np.float32).reshape(height, width)
                if name == "Gaussian":
                    peer = ndimage.gaussian_filter(image.astype(np.float64), sigma, radius=k // 2, mode="mirror")
                    tolerance = 2e-5
                elif name == "Window Average":
                    peer = ndimage.uniform_filter(image.astype(np.float64), size=k, mode="mirror")
                    tolerance = 2e-5
                else:
                    peer = ndimage.median_filter(image, size=k, mode="mirror")
                    tolerance = 0.0
                scale = max(1.0, float(np.abs(peer).max()))
                error = float(np.abs(ours.astype(np.float64) - peer).max()) / scale
                ok = error <= tolerance
                print(f"{'ok  ' if ok else 'FAIL'} {name:14} sigma {sigma:<4} k {k} {width}x{height}: "
                      f"max relative error {error:.3g}")
                failures += 0 if ok else 1

sys.exit(1 if failures else 0)
