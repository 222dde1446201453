#!/usr/bin/env python3
"""Kills a recording child process at random moments, 20 times, and opens every file it left:
the library and the independent Zdq reader must both read it up to its last whole frame, and
every frame they read must be the one sent at its place. The moments come from a fixed seed, so
a failure can be run again; each is a number of frames sent after the record began (the child
prints each), anywhere from the first frame to the end of the record."""
import os
import random
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "tyxfile"))
import zdq_reader  # noqa: E402

RUNS = 20
RECORD_FRAMES = 100 + 1000 + 100  # pre-trigger, record and post-trigger frames
WIDTH, HEIGHT = 160, 128


def kill_at(driver, tmp, target):
    """Starts a record, kills it once it has sent `target` frames of the record, and returns the
    first recorded frame's index among those sent."""
    child = subprocess.Popen([driver, "record", tmp], stdout=subprocess.PIPE, text=True)
    first = None
    try:
        for line in child.stdout:
            key, _, value = line.strip().partition("=")
            if key == "first":
                first = int(value)
            elif key == "sent" and int(value) >= target:
                child.send_signal(signal.SIGKILL)
                break
    finally:
        child.stdout.close()
        # The record ends by itself within seconds when the target lies past its end.
        child.wait(timeout=120)
    assert first is not None, "the child printed no first frame"
    return first


def check(driver, tmp, first):
    movie = os.path.join(tmp, "recording.zdq")
    assert os.path.exists(movie), "no movie was left"
    sent = os.path.join(tmp, "sent.raw")
    out = subprocess.run([driver, "check", movie, sent, str(first)], capture_output=True, text=True, timeout=120)
    assert out.returncode == 0, out.stdout + out.stderr
    library = int(dict(l.split("=", 1) for l in out.stdout.splitlines() if "=" in l)["frames"])
    size, frames = zdq_reader.frames(movie, finished=False)
    assert size == (WIDTH, HEIGHT), size
    assert len(frames) == library, (len(frames), library)
    frame_bytes = WIDTH * HEIGHT * 2
    with open(sent, "rb") as f:
        raw = f.read()
    for k, frame in enumerate(frames):
        assert frame == raw[(first + k) * frame_bytes:(first + k + 1) * frame_bytes], "frame %d differs" % k
    return library


def main():
    driver = sys.argv[1]
    rng = random.Random(150)
    idle = 150
    for run in range(RUNS):
        # Counted from the first frame sent, idle frames included.
        target = idle + 1 + rng.randrange(RECORD_FRAMES)
        with tempfile.TemporaryDirectory() as tmp:
            first = kill_at(driver, tmp, target)
            frames = check(driver, tmp, first)
            print("run %d: killed after %d frames sent, %d frames readable" % (run, target, frames))
    print("every killed recording reads up to its last whole frame")
    return 0


if __name__ == "__main__":
    sys.exit(main())
