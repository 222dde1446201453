"""Standard CSV readers read the temporal-plot CSV files that temporal_csv_writer writes from
random series: Python's csv module, pandas' read_csv and csvkit's csvclean and csvstat find
constant column counts and the header cells the writer meant; every sample of every written
series stands once, in the row of its key, rows ascending, as an independent merge by key
(heapq.merge) puts them; relative times count from the smallest base time and absolute times are
the datetime of the key."""
import csv
import datetime
import heapq
import json
import os
import subprocess
import sys
import tempfile

import pandas

STATS = {0: "min", 1: "max", 3: "sum"}
EPOCH_1601 = 116444736000000000
UNIX_EPOCH = datetime.datetime(1970, 1, 1)


def escape(name):
    return name.replace("\\", "\\\\").replace(":", "\\:").replace("|", "\\|")


def absolute(key):
    when = UNIX_EPOCH + datetime.timedelta(microseconds=(key - EPOCH_1601) // 10)
    return when.strftime("%Y-%m-%d %H:%M:%S.%f")


def groups_of(series):
    """The written series in groups by document, in order of first appearance; functions last
    among equals as they appear (one group for all of them)."""
    groups = []
    for s in series:
        if s["building"] or not s["keys"]:
            continue
        name = "Function" if s["function"] else (s["group"] or "Unknown")
        for g in groups:
            if g[0] == name and g[1] == s["function"]:
                g[2].append(s)
                break
        else:
            groups.append((name, s["function"], [s]))
    return groups


def header_of(groups):
    cells = ["frame", "abstime", "reltime"] if len(groups) <= 1 else ["abstime", "reltime"]
    for name, function, members in groups:
        group = escape(name)
        if len(groups) > 1:
            cells.append(group + ":frame")
        for s in members:
            if function:
                cells.append("%s:%s [%s]" % (group, escape(s["name"]), s["unit"]))
            else:
                cells.append("%s:%s [%s]:%s" % (group, escape(s["name"]), s["unit"], STATS.get(s["stat"], "mean")))
    return cells


def check(writer, seed, folder):
    path = os.path.join(folder, "temporal_%d.csv" % seed)
    env = dict(os.environ, LC_ALL="de_DE.UTF-8")
    run = subprocess.run([writer, str(seed), path], capture_output=True, text=True, env=env, timeout=120)
    assert run.returncode == 0, run.stderr
    expected = json.loads(run.stdout)
    groups = groups_of(expected["series"])
    header = header_of(groups)
    several = len(groups) > 1

    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    assert rows[0] == header, (rows[0], header)
    assert all(len(r) == len(header) for r in rows), "ragged rows"

    # The columns of each series and each group's frame column.
    columns, frame_columns = [], []
    at = 2 if several else 3
    for _, _, members in groups:
        if several:
            frame_columns.append(at)
            at += 1
        for s in members:
            columns.append((at, s))
            at += 1
    written = [s for _, _, members in groups for s in members]
    base_min = min([int(s["base"]) for s in written], default=0)

    # The independent merge: every sample by its key, in key order.
    merged = heapq.merge(*[[(int(k), i, n) for n, k in enumerate(s["keys"])] for i, s in enumerate(written)])
    by_key = []
    for key, i, n in merged:
        if not by_key or by_key[-1][0] != key:
            by_key.append((key, {}))
        by_key[-1][1][i] = n
    assert len(rows) == len(by_key) + 1, (len(rows), len(by_key))
    for row, (key, samples) in zip(rows[1:], by_key):
        times = row[1:3] if not several else row[0:2]
        assert times[0] == absolute(key), (times[0], absolute(key))
        assert abs(float(times[1]) - (key - base_min) / 1e7) <= 5e-7, (times[1], key)
        for (column, s), i in zip(columns, range(len(written))):
            if i in samples:
                want = float(s["values"][samples[i]])
                assert abs(float(row[column]) - want) <= abs(want) * 5e-7, (row[column], want)
            else:
                assert row[column] == "", row[column]
        # The frame cells: the first series of the group with a sample here, stored or plus one.
        first = 0
        for g, (_, _, members) in enumerate(groups):
            indices = range(first, first + len(members))
            first += len(members)
            hit = next((i for i in indices if i in samples), None)
            frame = "" if hit is None else str(int(written[hit]["frames"][samples[hit]]) + (1 if several else 0))
            cell = row[frame_columns[g]] if several else row[0]
            if several or hit is not None:
                assert cell == frame, (cell, frame)

    frame = pandas.read_csv(path, dtype=str, keep_default_na=False)
    assert list(frame.columns) == header
    assert len(frame) == len(by_key)

    clean = subprocess.run(["csvclean", "-n", path], capture_output=True, text=True, timeout=60)
    assert clean.returncode == 0 and "No errors" in clean.stdout, clean.stdout + clean.stderr
    if by_key:
        stat = subprocess.run(["csvstat", "--count", path], capture_output=True, text=True, timeout=60)
        assert stat.returncode == 0 and stat.stdout.split()[-1] == str(len(by_key)), stat.stdout + stat.stderr
    return len(by_key), len(groups)


def main():
    writer = sys.argv[1]
    seeds = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    shapes = set()
    with tempfile.TemporaryDirectory(prefix="tyx-temporal-readers") as folder:
        for seed in range(seeds):
            rows, groups = check(writer, seed, folder)
            shapes.add(min(groups, 2))
    # The seeds meet one group and several.
    assert shapes == {1, 2}, shapes
    print("temporal-plot CSV: %d files read alike by csv, pandas and csvkit" % seeds)


if __name__ == "__main__":
    main()
