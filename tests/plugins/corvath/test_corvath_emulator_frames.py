"""Checks the emulated Quelm camera's frames with NumPy, independently of the emulator's code.

For each height and windowing code the dump program streams the emulator and writes its first
frames. Each frame must hold P sub-images of 1024 x R pixels (R = (H - 2) // P) in order, each
stamped by the pattern generator's frame-number blocks with the number of sub-images made before
it; then the checked-in 4096-byte header block with the frame counter (the same number for the
first sub-image) in bytes 12 and 13, big-endian; then zeros to the end.

    test_corvath_emulator_frames.py <dump program> <quelmheader.dat>"""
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

WIDTH = 1024
FRAMES = 3
PACKING = {0: 1, 1: 2, 2: 4}
# (height, windowing code, header offset when the case pins it)
CASES = [
    (768, 0, WIDTH * 766 * 2),
    (770, 0, WIDTH * 768 * 2),
    (770, 1, WIDTH * 768 * 2),
    (770, 2, WIDTH * 768 * 2),
    (768, 2, None),
]


def stamp(sub_image):
    """The frame number stamped into row 0: eight blocks of WIDTH / 8, most significant first."""
    blocks = WIDTH // 8
    value = 0
    for k in range(8):
        bit = 1 if int(sub_image[0, k * blocks + blocks // 2]) > 32767 else 0
        value = value << 1 | bit
    return value


def check(dump, header, height, code, pinned):
    packing = PACKING[code]
    rows = (height - 2) // packing
    offset = packing * rows * WIDTH * 2
    if pinned is not None and offset != pinned:
        return "header offset %d, expected %d" % (offset, pinned)
    frame_bytes = WIDTH * height * 2
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "frames.raw")
        result = subprocess.run([dump, path, str(height), str(code), str(FRAMES)], timeout=60)
        if result.returncode != 0:
            return "dump program failed with %d" % result.returncode
        data = np.fromfile(path, dtype=np.uint8)
    if data.size != FRAMES * frame_bytes:
        return "dumped %d bytes, expected %d" % (data.size, FRAMES * frame_bytes)
    for f in range(FRAMES):
        frame = data[f * frame_bytes:(f + 1) * frame_bytes]
        pixels = frame[:offset].view("<u2").reshape(packing * rows, WIDTH)
        for i in range(packing):
            got = stamp(pixels[i * rows:(i + 1) * rows])
            want = (f * packing + i) & 0xFF
            if got != want:
                return "frame %d sub-image %d stamped %d, expected %d" % (f, i, got, want)
        block = frame[offset:offset + 4096]
        counter = int(block[12]) << 8 | int(block[13])
        if counter != f * packing:
            return "frame %d counter %d, expected %d" % (f, counter, f * packing)
        rest = np.delete(block, [12, 13])
        if not np.array_equal(rest, np.delete(header, [12, 13])):
            return "frame %d header block differs from the checked-in block" % f
        if np.any(frame[offset + 4096:]):
            return "frame %d is not zero after its header" % f
    return None


def main():
    dump, header_path = sys.argv[1], sys.argv[2]
    header = np.fromfile(header_path, dtype=np.uint8)
    if header.size != 4096:
        print("checked-in header block has %d bytes" % header.size)
        return 1
    failures = 0
    for height, code, pinned in CASES:
        problem = check(dump, header, height, code, pinned)
        if problem:
            print("H=%d code %d: %s" % (height, code, problem))
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
