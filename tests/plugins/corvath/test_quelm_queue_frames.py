"""Checks with NumPy the emulated Quelm camera's frames as the framework's queue holds them,
independently of the plug-in's code.

The dump program connects the camera through the camera object (camera type "Quelm") and writes
the first raw frames from the camera's queue and the images the "Quelm" filter unpacked from
them. Each raw frame must be one 1024 x 770 packet of 16-bit counts: the 1024 x 768 window,
stamped in row 0 by the pattern generator's frame-number blocks, then the header block ("QLMH")
whose counter (bytes 12 and 13, big-endian) rises from frame to frame by the stamped number's
step; each image must equal the raw frame's window.

    test_quelm_queue_frames.py <dump program> <plug-in library>"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support", "python"))
import skips  # noqa: E402

try:
    import numpy as np
except ImportError:
    skips.exit_skipped("numpy is not installed")

WIDTH, ROWS, HEIGHT = 1024, 768, 770
FRAMES = 4


def stamp(window):
    """The frame number stamped into row 0: eight blocks of WIDTH / 8, most significant first."""
    blocks = WIDTH // 8
    value = 0
    for k in range(8):
        bit = 1 if int(window[0, k * blocks + blocks // 2]) > 32767 else 0
        value = value << 1 | bit
    return value


def main():
    dump, plugin = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory() as folder:
        os.symlink(plugin, os.path.join(folder, "libtyxcamCorvath.so"))
        home = os.path.join(folder, "home")
        os.mkdir(home)
        raw_path = os.path.join(folder, "frames.raw")
        image_path = os.path.join(folder, "images.raw")
        env = dict(os.environ, HOME=home)
        for name in ("TYXCAM_WHITELIST", "TYXCAM_BLACKLIST"):
            env.pop(name, None)
        result = subprocess.run([dump, folder, raw_path, image_path, str(FRAMES)], env=env, timeout=90)
        if result.returncode != 0:
            print("dump program failed with %d" % result.returncode)
            return 1
        raw = np.fromfile(raw_path, dtype=np.uint8)
        images = np.fromfile(image_path, dtype="<u2")
    frame_bytes = WIDTH * HEIGHT * 2
    if raw.size != FRAMES * frame_bytes or images.size != FRAMES * WIDTH * ROWS:
        print("dumped %d raw bytes and %d image samples" % (raw.size, images.size))
        return 1
    counters = []
    for f in range(FRAMES):
        frame = raw[f * frame_bytes:(f + 1) * frame_bytes]
        window = frame[:WIDTH * ROWS * 2].view("<u2").reshape(ROWS, WIDTH)
        header = frame[WIDTH * ROWS * 2:]
        if bytes(header[:4]) != b"QLMH":
            print("frame %d has no header block below its window" % f)
            return 1
        counter = int(header[12]) << 8 | int(header[13])
        if stamp(window) != counter & 0xFF:
            print("frame %d stamped %d, counter %d" % (f, stamp(window), counter))
            return 1
        image = images[f * WIDTH * ROWS:(f + 1) * WIDTH * ROWS].reshape(ROWS, WIDTH)
        if not np.array_equal(image, window):
            print("frame %d: the unpacked image differs from the window" % f)
            return 1
        counters.append(counter)
    if any(b <= a for a, b in zip(counters, counters[1:])):
        print("header counters do not rise: %s" % counters)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
