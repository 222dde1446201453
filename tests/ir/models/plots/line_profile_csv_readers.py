"""Standard CSV readers read the line-profile CSV files that line_profile_csv_writer writes from
random profiles: Python's csv module, pandas' read_csv and csvkit's csvclean and csvstat find
constant column counts, the header cells the writer meant and every value of the float32
profiles within the seven digits of "%e"."""
import csv
import json
import os
import subprocess
import sys
import tempfile

import pandas

STATS = {0: "min", 1: "max", 2: "mean", 3: "sum", 4: "stdDev"}


def check(writer, seed, folder):
    path = os.path.join(folder, "profiles_%d.csv" % seed)
    env = dict(os.environ, LC_ALL="de_DE.UTF-8")
    run = subprocess.run([writer, str(seed), path], capture_output=True, text=True, env=env, timeout=120)
    assert run.returncode == 0, run.stderr
    expected = json.loads(run.stdout)
    profiles = expected["profiles"]
    # The writer's column order: documents in the order of their first profile.
    order = []
    for p in profiles:
        if p["document"] not in order:
            order.append(p["document"])
    columns = [p for d in order for p in profiles if p["document"] == d]

    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    assert all(len(r) == len(columns) + 1 for r in rows), "ragged rows"
    header = ["Pixel"]
    for p in columns:
        roi = p["roi"]
        unit = expected["unit"]
        quoted = any(c in roi for c in ":|,")
        middle = '"%s [%s]"' % (roi, unit) if quoted else "%s [%s]" % (roi, unit)
        header.append("%s:%s:%s:%s" % (p["document"], middle, STATS[p["stat"]], "vert" if p["type"] == 1 else "horz"))
    assert rows[0] == header, (rows[0], header)
    longest = max([len(p["values"]) for p in columns] + [0])
    assert len(rows) == longest + 1
    for r, row in enumerate(rows[1:]):
        assert row[0] == str(r + 1)
        for p, cell in zip(columns, row[1:]):
            if r < len(p["values"]):
                want = float(p["values"][r])
                assert abs(float(cell) - want) <= abs(want) * 5e-7, (cell, want)
            else:
                assert cell == ""

    frame = pandas.read_csv(path)
    assert list(frame.columns) == header
    assert len(frame) == longest

    clean = subprocess.run(["csvclean", "-n", path], capture_output=True, text=True, timeout=60)
    assert clean.returncode == 0 and "No errors" in clean.stdout, clean.stdout + clean.stderr
    stat = subprocess.run(["csvstat", "--count", path], capture_output=True, text=True, timeout=60)
    assert stat.returncode == 0 and stat.stdout.split()[-1] == str(longest), stat.stdout + stat.stderr


def main():
    writer = sys.argv[1]
    seeds = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    with tempfile.TemporaryDirectory(prefix="tyx-line-profile-readers") as folder:
        for seed in range(seeds):
            check(writer, seed, folder)
    print("line-profile CSV: %d files read alike by csv, pandas and csvkit" % seeds)


if __name__ == "__main__":
    main()
