"""Writes a calibration lookup-table file: POINTS X values, then POINTS Y values, little-endian
doubles, with X[i] = i / 2 and Y[i] = 300 + i / 4.

usage: make_lut.py OUT POINTS"""
import struct
import sys


def main():
    out, points = sys.argv[1], int(sys.argv[2])
    xs = [i / 2 for i in range(points)]
    ys = [300 + i / 4 for i in range(points)]
    with open(out, "wb") as f:
        f.write(struct.pack("<%dd" % points, *xs))
        f.write(struct.pack("<%dd" % points, *ys))


if __name__ == "__main__":
    main()
