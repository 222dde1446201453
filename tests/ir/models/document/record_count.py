#!/usr/bin/env python3
"""Checks the record count that the application's settings file holds, read with Python's own INI
reader: exit status 0 when "recordCount" of the [General] section equals EXPECTED, 1 otherwise.

Usage: record_count.py INI-FILE EXPECTED"""
import configparser
import sys


def main():
    path, expected = sys.argv[1], int(sys.argv[2])
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str  # key names keep their letter case
    if not parser.read(path, encoding="utf-8"):
        print(f"{path}: cannot be read", file=sys.stderr)
        return 1
    value = parser.get("General", "recordCount", fallback=None)
    if value is None or int(value) != expected:
        print(f"{path}: recordCount is {value!r}, expected {expected}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
