#!/usr/bin/env python3
"""Records through the ring queue (the driver) and checks the movie with peers of our own code:
the independent Zdq reader extracts the frames, ffmpeg hashes them, and the hashes must equal
those of the frames sent, every one once and in order; once plainly and once with the file's
writer held back until the queue has had to grow."""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support", "python"))
import skips  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "tyxfile"))
import zdq_reader  # noqa: E402

FRAMES = 100 + 800 + 100


def ffmpeg_md5(frames, width, height):
    out = subprocess.run(["ffmpeg", "-v", "error", "-f", "rawvideo", "-pix_fmt", "gray16le", "-s",
                          "%dx%d" % (width, height), "-i", "-", "-f", "framemd5", "-"],
                         input=b"".join(frames), capture_output=True, check=True).stdout.decode()
    return [line.split(",")[-1].strip() for line in out.splitlines() if line and not line.startswith("#")]


def check(driver, held):
    with tempfile.TemporaryDirectory() as tmp:
        out = subprocess.run([driver, tmp, "1" if held else "0"], capture_output=True, text=True, timeout=240)
        assert out.returncode == 0, (out.returncode, out.stderr)
        values = dict(line.split("=", 1) for line in out.stdout.splitlines() if "=" in line)
        width, height, first = int(values["width"]), int(values["height"]), int(values["first"])
        assert int(values["written"]) == FRAMES and values["failed"] == "0", values
        if held:
            assert values["grew"] == "1", "the queue did not grow while the file was held back"
        frame_bytes = width * height * 2
        raw = open(os.path.join(tmp, "sent.raw"), "rb").read()
        sent = [raw[k * frame_bytes:(k + 1) * frame_bytes] for k in range(first, first + FRAMES)]
        size, recorded = zdq_reader.frames(values["file"])
        assert size == (width, height), size
        assert len(recorded) == FRAMES, len(recorded)
        expected = [hashlib.md5(f).hexdigest() for f in sent]
        hashed = ffmpeg_md5(recorded, width, height)
        assert len(hashed) == FRAMES, len(hashed)
        for k, (mine, theirs) in enumerate(zip(expected, hashed)):
            assert mine == theirs, "frame %d differs" % k


def main():
    if shutil.which("ffmpeg") is None:
        return skips.status("ffmpeg is not installed")
    for held in (False, True):
        check(sys.argv[1], held)
    print("every recorded frame equals the one sent, once and in order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
