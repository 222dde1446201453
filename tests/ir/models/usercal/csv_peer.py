#!/usr/bin/env python3
"""Reads a CSV file with Python's csv module, for the calibration graph tests.

    csv_peer.py file.csv answer.json

answer  {"header": [cell, ...], "rows": [[number or null, ...], ...], "crlf": bool}
Data cells are read as numbers with float(), which takes the C locale's forms only; an empty cell
is null. "crlf" tells whether any line ends with a carriage return.
"""
import csv
import json
import sys


def main(csv_path, answer_path):
    with open(csv_path, "rb") as f:
        crlf = b"\r" in f.read()
    with open(csv_path, newline="", encoding="utf-8") as f:
        lines = list(csv.reader(f))
    header = lines[0] if lines else []
    rows = [[float(cell) if cell != "" else None for cell in line] for line in lines[1:]]
    with open(answer_path, "w", encoding="utf-8") as f:
        json.dump({"header": header, "rows": rows, "crlf": crlf}, f)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
