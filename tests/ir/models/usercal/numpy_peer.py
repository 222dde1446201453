#!/usr/bin/env python3
"""Independent answers for the calibration page tests, computed with NumPy.

Reads a JSON request and writes a JSON answer:
  request  {"fits": [{"x": [...], "y": [...], "terms": n}, ...],
            "interp": [{"xp": [...], "fp": [...], "x": [...]}, ...],
            "curves": [{"start": s, "end": e, "n": n, "chain": [[c0, c1, ...], ...], "offset": o}, ...]}
  answer   {"fits": [[c0, c1, ...], ...]   (lowest power first),
            "interp": [[y, ...], ...],
            "curves": [{"x": [...], "y": [...]}, ...]}
A curve samples n values from s to e (or takes the values of "x" when given) and passes them through each polynomial of the chain in
turn (coefficients lowest power first), then adds the offset.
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
    curves = []
    for curve in request.get("curves", []):
        if "x" in curve:
            x = numpy.array(curve["x"], dtype=float)
        else:
            x = numpy.linspace(curve["start"], curve["end"], curve["n"])
        y = x
        for coeffs in curve["chain"]:
            y = numpy.polyval(coeffs[::-1], y)
        y = y + curve.get("offset", 0.0)
        curves.append({"x": [float(v) for v in x], "y": [float(v) for v in y]})
    with open(answer_path, "w", encoding="utf-8") as f:
        json.dump({"fits": fits, "interp": interps, "curves": curves}, f)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
