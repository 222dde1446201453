#!/usr/bin/env python3
"""Checks a calibration pack with Python's zipfile: every member's CRC, the marker member, and
only the members a pack may hold."""
import sys
import zipfile

ALLOWED = {"calpack.saf", "cal.rcal"} | {"nuc%d.nuc" % p for p in range(8)}


def main():
    with zipfile.ZipFile(sys.argv[1]) as pack:
        bad = pack.testzip()
        if bad is not None:
            print("bad member", bad)
            return 1
        names = set(pack.namelist())
        if "calpack.saf" not in names or not names <= ALLOWED:
            print("unexpected members", sorted(names))
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
