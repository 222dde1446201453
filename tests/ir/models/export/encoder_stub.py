#!/usr/bin/env python3
"""A stand-in movie encoder. Its behaviour comes from stub_mode in its own folder: ok, early (ends
after reading one frame of frame_bytes), fail (exit 1), hang (reads its input, then never ends).
Every run appends its arguments and pid as one JSON line to runs.jsonl and its standard input to
stdin-<run>.bin; an ok or fail run writes output_bytes bytes to the -o file and, for a first pass,
the statistics files the real encoders leave."""
import json
import os
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))


def setting(name, default):
    try:
        with open(os.path.join(here, name)) as f:
            return f.read().strip()
    except OSError:
        return default


mode = setting("stub_mode", "ok")
frame_bytes = int(setting("frame_bytes", "0"))
argv = sys.argv[1:]
runs = os.path.join(here, "runs.jsonl")
run = 0
if os.path.exists(runs):
    with open(runs) as f:
        run = sum(1 for _ in f)
with open(runs, "a") as f:
    f.write(json.dumps({"argv": argv, "pid": os.getpid(), "cwd": os.getcwd()}) + "\n")

data = b""
if mode == "early":
    data = sys.stdin.buffer.read(frame_bytes)
else:
    data = sys.stdin.buffer.read()
with open(os.path.join(here, "stdin-%d.bin" % run), "wb") as f:
    f.write(data)

if mode == "hang":
    while True:
        time.sleep(1)

if mode in ("ok", "fail"):
    out = argv[argv.index("-o") + 1]
    with open(out, "wb") as f:
        f.write(b"\0" * int(setting("output_bytes", "100")))
    stats = None
    if "--pass" in argv and argv[argv.index("--pass") + 1] == "1":
        stats = argv[argv.index("--stats") + 1]
        open(stats + ".mbtree", "wb").close()
    for a in argv:
        if a == "--pass=1":
            stats = [b for b in argv if b.startswith("--fpf=")][0][len("--fpf="):]
    if stats:
        with open(stats, "w") as f:
            f.write("statistics\n")
sys.exit(1 if mode == "fail" else 0)
