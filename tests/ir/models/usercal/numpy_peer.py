#!/usr/bin/env python3
"""Independent answers for the calibration page tests, computed with NumPy.

Reads a JSON request and writes a JSON answer:
  request  {"fits": [{"x": [...], "y": [...], "terms": n}, ...],
            "interp": [{"xp": [...], "fp": [...], "x": [...]}, ...]}
  answer   {"fits": [[c0, c1, ...], ...]   (lowest power first),
            "interp": [[y, ...], ...]}
"""
import json
import sys

import numpy


def main(request_path, answer_path):
    with open(request_path, encoding="utf-8") as f:
        request = json.load(f)
    fits = []
    for fit in request.get("fits", []):
        coeffs = numpy.polyfit(fit["x"], fit["y"], fit["terms"] - 1)
        fits.append([float(c) for c in coeffs[::-1]])
    interps = []
    for table in request.get("interp", []):
        values = numpy.interp(table["x"], table["xp"], table["fp"])
        interps.append([float(v) for v in values])
    with open(answer_path, "w", encoding="utf-8") as f:
        json.dump({"fits": fits, "interp": interps}, f)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
