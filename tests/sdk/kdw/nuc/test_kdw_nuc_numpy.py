#!/usr/bin/env python3
"""The NUC-file library against an independent numpy reader and writer of the formats as
docs/formats/kdw-nuc.md and docs/formats/kdw-grevix.md describe them (kdw_nuc_formats in
tests/support/python), through a probe linked with
the library alone. Each command runs twice, in the C locale and under LC_ALL=de_DE.UTF-8, and
must give the same bytes.

    test_kdw_nuc_numpy.py <kdw_nuc_probe>
"""
import os
import random
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "support", "python"))
from kdw_nuc_formats import encode, nuc_header, read_grevix, read_nuc, write_grevix  # noqa: E402

PROBE = sys.argv[1]
LOCALES = ["C", "de_DE.UTF-8"]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print(f"FAILED: {what}")


def run(*args, outputs=()):
    """Runs the probe in every locale; returns (exit code, stdout, bytes of each output file) of the
    first, after checking that the others agree."""
    results = []
    for loc in LOCALES:
        for path in outputs:
            if os.path.exists(path):
                os.remove(path)
        env = dict(os.environ, LC_ALL=loc)
        done = subprocess.run([PROBE, *map(str, args)], env=env, capture_output=True, timeout=60)
        files = []
        for path in outputs:
            files.append(open(path, "rb").read() if os.path.exists(path) else None)
            if os.path.exists(path):
                os.remove(path)
        results.append((done.returncode, done.stdout, files))
    for other, loc in zip(results[1:], LOCALES[1:]):
        check(other == results[0], f"{args[0]} differs under {loc}")
    # The last run removed the outputs; write the first run's back for the caller.
    for path, data in zip(outputs, results[0][2]):
        if data is not None:
            open(path, "wb").write(data)
    return results[0]


def test_written_header(tmp):
    path = os.path.join(tmp, "d.nuc")
    code, _, _ = run("save", path, 640, 512, outputs=[path])
    check(code == 0, "save")
    text, header, table = read_nuc(path)
    check(len(text) == 973, f"default header is {len(text)} bytes")
    check(len(text.split(b"\r\n")) - 1 == 56, "56 lines")
    check(header["nucGainMin"] == "0.900000" and header["digitalGain"] == "1.000000", "six decimals")
    check(header["comprs"] == "none" and header["bpUser"] == header["bpFactory"], "fixed values")
    expected = (np.arange(640 * 512, dtype=np.uint64) * 2654435761 % 2**32).astype(np.uint32)
    check(np.array_equal(table, expected), "table read by numpy")


def test_header_fixture(tmp):
    path = os.path.join(tmp, "fixture.nuc")
    fields = {"cameraType": "Fixture cam", "cameraSerial": "S 12", "windowOffsetX": 0, "windowOffsetY": 0,
              "windowWidth": 4, "windowHeight": 2, "maxWidth": 4, "maxHeight": 2, "invert": "yes",
              "revert": "false", "integrationWidth": 4242, "filterID": 3, "fpaBias": "-1.250000",
              "digitalGain": "2.5", "nucGainMin": "0.75", "bpTotal": 10, "bpUser": 3, "lens": "50 mm",
              "lensFilter": "none", "comprs": "none"}
    open(path, "wb").write(nuc_header(fields) + np.arange(8, dtype="<u4").tobytes())
    code, out, _ = run("info", path)
    got = dict(line.split(" ", 1) for line in out.decode().splitlines())
    check(got["result"] == "0", "fixture header read")
    for key in ("cameraType", "cameraSerial", "lens", "windowWidth", "windowHeight", "integrationWidth", "filterID"):
        check(got[key] == str(fields[key]), f"{key}: {got[key]!r}")
    check(got["invert"] == "1" and got["revert"] == "0" and got["bpNew"] == "7", "derived and boolean fields")
    for key, value in (("fpaBias", -1.25), ("digitalGain", 2.5), ("nucGainMin", 0.75)):
        check(got[key] == np.float32(value).view(np.uint32).tobytes()[::-1].hex(), f"{key} bits {got[key]}")


def test_tables(tmp):
    width, height = 64, 32
    table = np.random.default_rng(7).integers(0, 2**32, size=(height, width), dtype=np.uint32)
    windows = [(0, 0, width, height), (0, 0, 32, 16), (5, 3, 17, 9), (63, 31, 1, 1)]
    out = os.path.join(tmp, "out.bin")
    for stored_invert in (0, 1):
        for stored_revert in (0, 1):
            path = os.path.join(tmp, f"t{stored_invert}{stored_revert}.nuc")
            fields = {"windowOffsetX": 0, "windowOffsetY": 0, "windowWidth": width, "windowHeight": height,
                      "maxWidth": width, "maxHeight": height, "invert": ["false", "true"][stored_invert],
                      "revert": ["no", "YES"][stored_revert]}
            open(path, "wb").write(nuc_header(fields) + table.astype("<u4").tobytes())
            for invert in (0, 1):
                for revert in (0, 1):
                    # The sensor as the caller wants to see it.
                    if invert != stored_invert and revert != stored_revert:
                        view = np.rot90(table, 2)
                    elif invert != stored_invert:
                        view = np.flip(table, 0)
                    elif revert != stored_revert:
                        view = np.flip(table, 1)
                    else:
                        view = table
                    for x, y, w, h in windows:
                        what = f"stored {stored_invert}{stored_revert} wanted {invert}{revert} window {x},{y} {w}x{h}"
                        code, _, (data,) = run("table", path, x, y, w, h, invert, revert, width, height, out,
                                               outputs=[out])
                        check(code == 0 and data is not None, what)
                        if data is not None:
                            got = np.frombuffer(data, dtype="<u4").reshape(h, w)
                            check(np.array_equal(got, view[y:y + h, x:x + w]), what)
    # The full 640 x 512 sensor: asking for invert gives row 511 first; a 320 x 256 sub-window at
    # 0, 0 asking for revert is columns 320 to 639 of rows 0 to 255, reversed.
    big = np.random.default_rng(9).integers(0, 2**32, size=(512, 640), dtype=np.uint32)
    path = os.path.join(tmp, "full.nuc")
    fields = {"windowOffsetX": 0, "windowOffsetY": 0, "windowWidth": 640, "windowHeight": 512,
              "maxWidth": 640, "maxHeight": 512}
    open(path, "wb").write(nuc_header(fields) + big.astype("<u4").tobytes())
    for x, y, w, h, invert, revert, want in ((0, 0, 640, 512, 1, 0, np.flip(big, 0)),
                                             (0, 0, 320, 256, 0, 1, big[0:256, 320:640][:, ::-1])):
        code, _, (data,) = run("table", path, x, y, w, h, invert, revert, 640, 512, out, outputs=[out])
        got = np.frombuffer(data or b"", dtype="<u4")
        check(code == 0 and np.array_equal(got, want.reshape(-1)), f"full sensor {w}x{h} {invert}{revert}")

    # Refusals: another sensor size and a sub-window outside.
    path = os.path.join(tmp, "t00.nuc")
    check(run("table", path, 0, 0, 4, 4, 0, 0, 65, 32, out, outputs=[out])[0] == 1, "wrong sensor size")
    check(run("table", path, 62, 0, 4, 4, 0, 0, 64, 32, out, outputs=[out])[0] == 1, "sub-window outside")


def test_grevix(tmp):
    rng = np.random.default_rng(3)
    height, width = 3, 5
    gains = rng.uniform(-1, 6, size=(height, width)).astype("<f4")
    gains[0, 0] = 7.5
    offsets = rng.integers(-12000, 12000, size=(height, width)).astype("<i2")
    offsets[0, 1] = 9000
    flags = rng.integers(0, 256, size=(height, width)).astype("u1")
    flags[0, 2] = 6
    base = os.path.join(tmp, "set")
    write_grevix(base + ".scg", 0, gains)
    write_grevix(base + ".sco", 1, offsets)
    write_grevix(base + ".sbp", 2, flags, version=2,
                 extra=(rng.uniform(size=(height, width)), rng.uniform(size=(height, width))))
    nuc = os.path.join(tmp, "from-set.nuc")
    code, _, _ = run("to-camera", base + ".SBP", nuc, 1, 0, outputs=[nuc])
    check(code == 0, "to-camera")
    _, header, table = read_nuc(nuc)
    check(header["invert"] == "true" and header["revert"] == "false", "orientation from the arguments")
    check(header["maxWidth"] == "640" and header["windowWidth"] == str(width), "sizes")
    expected = encode(offsets, flags, gains).reshape(-1)
    check(np.array_equal(table, expected), "words encoded by numpy")
    check(table[0] >> 16 == 65532 and (table[1] >> 2) & 0x3FFF == 8191 and table[2] & 3 == 2, "clamps")

    out = os.path.join(tmp, "back")
    code, _, _ = run("to-grevix", nuc[:-4], out + ".scg", outputs=[out + ".scg", out + ".sco", out + ".sbp"])
    check(code == 0, "to-grevix")
    words = table.reshape(height, width)
    for ext, data_type, want in ((".scg", 0, (words >> 16).astype(np.float32) / np.float32(16383)),
                                 (".sco", 1, ((words & 0xFFFF).astype(np.uint16).view(np.int16) >> 2)),
                                 (".sbp", 2, (words & 3).astype(np.uint8))):
        version, got_type, plane = read_grevix(out + ext)
        check(version == 1 and got_type == data_type, f"{ext} header")
        check(np.array_equal(plane, want), f"{ext} plane")

    sbp = os.path.join(tmp, "bpl.sbp")
    code, _, _ = run("sbp", os.path.join(tmp, "bpl"), 4, 2, 1, 1, 3, 0, outputs=[sbp])
    _, _, plane = read_grevix(sbp)
    check(code == 0 and plane.reshape(-1).tolist() == [0, 0, 0, 1, 0, 1, 0, 0], "bad-pixel map")
    check(run("sbp", os.path.join(tmp, "bpl"), 4, 2, 5, 0)[0] == 1, "x past the row refused")


def main():
    random.seed(11)
    with tempfile.TemporaryDirectory(prefix="kdw-nuc-numpy") as tmp:
        test_written_header(tmp)
        test_header_fixture(tmp)
        test_tables(tmp)
        test_grevix(tmp)
    if failures:
        print(f"{len(failures)} failures")
        return 1
    print("all NUC-file checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
