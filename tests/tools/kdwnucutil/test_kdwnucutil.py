#!/usr/bin/env python3
"""The NUC-file tool as a process, against the independent numpy reader and writer of NUC files and
Grevix sets (kdw_nuc_formats) and the struct reader of bad-pixel lists (kdw_bpl_peer): they make
the fixtures and check every word the tool writes. Every run happens twice, in the C locale and
under LC_ALL=de_DE.UTF-8, from the same files, and must give the same status, output and files.
What an action prints and the help asked for go to standard output; usage errors and failures go
to standard error, naming the action or the file, with status 1. A run's other stream stays empty.

    test_kdwnucutil.py <kdwnucutil> <help golden file>
"""
import os
import random
import resource
import signal
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support", "python"))
import kdw_bpl_peer  # noqa: E402
from kdw_nuc_formats import decode, encode, nuc_header, read_grevix, read_nuc, write_grevix  # noqa: E402

PROGRAM = sys.argv[1]
HELP = open(sys.argv[2], "rb").read()
LOCALES = ["C", "de_DE.UTF-8"]
FAILED = 1
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print(f"FAILED: {what}")


def snapshot(paths):
    return {p: (open(p, "rb").read() if os.path.exists(p) else None) for p in paths}


def restore(state):
    for path, data in state.items():
        if data is None:
            if os.path.exists(path):
                os.remove(path)
        else:
            with open(path, "wb") as f:
                f.write(data)


def run(*args, files=(), file_limit=None, env=None, stream="stdout"):
    """Runs the tool in every locale from the same state of files (the paths it may read or
    write); answers (status, the text of stream, the files' bytes afterwards, None where absent)
    of the first run, which it leaves on disk. The other stream must stay empty."""
    before = snapshot(files)
    results = []

    def limit():
        if file_limit:
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_limit, file_limit))
            # A write past the limit then fails instead of ending the process.
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)

    for loc in LOCALES:
        restore(before)
        done = subprocess.run([PROGRAM, *[a if isinstance(a, bytes) else str(a) for a in args]], env=dict(os.environ, LC_ALL=loc, **(env or {})),
                              capture_output=True, timeout=120, preexec_fn=limit)
        text, other = (done.stdout, done.stderr) if stream == "stdout" else (done.stderr, done.stdout)
        check(other == b"", f"{args[:1]}: {'standard error' if stream == 'stdout' else 'standard output'} {other[:200]!r}")
        results.append((done.returncode, text, snapshot(files)))
    for other, loc in zip(results[1:], LOCALES[1:]):
        check(other == results[0], f"{args} differs under {loc}")
    restore(results[0][2])
    return results[0][0], results[0][1].decode(), results[0][2]


# Fixtures.

def write_nuc(path, words, width, height, x=0, y=0, max_width=None, max_height=None, **fields):
    header = {"windowOffsetX": x, "windowOffsetY": y, "windowWidth": width, "windowHeight": height,
              "maxWidth": max_width or width, "maxHeight": max_height or height, **fields}
    with open(path, "wb") as f:
        f.write(nuc_header(header) + np.asarray(words, dtype="<u4").tobytes())


def random_words(rng, count, flags=None):
    """Words of gains 0 ... 4, offsets over the 14-bit range and the given flags (random when None)."""
    gain = rng.uniform(0, 4, count).astype(np.float32)
    offset = rng.integers(-8192, 8192, count)
    flags = rng.integers(0, 4, count) if flags is None else np.asarray(flags)
    return encode(offset, flags, gain)


def with_flags(words, flags):
    """The model of re-flagging a word: decoded and encoded again with the new flags."""
    gain, offset, _ = decode(words)
    return encode(offset, np.broadcast_to(flags, np.shape(words)), gain)


def table(path):
    return read_nuc(path)[2]


# Command line and help.

def usage_block(name):
    """The lines of the help text that describe one action: its name's line and those below it."""
    lines, inside = [], False
    for line in HELP.decode().splitlines():
        if not line.startswith("    "):
            inside = line.startswith(f"  {name} ")
        if inside:
            lines.append(line + "\n")
    return "".join(lines)


def test_command_line(tmp):
    check(len(HELP.splitlines()) == 69 and HELP.startswith(b"Useage is:\n"), "help golden")
    for line in (b"rage as bad", b"    oerwritten.", b"early Jzv cameras."):
        check(line in HELP, f"help keeps {line!r}")
    check(b"unittest" not in HELP.lower() and b"twinkling" not in HELP.lower(), "hidden actions")

    nuc = os.path.join(tmp, "cl.nuc")
    write_nuc(nuc, random_words(np.random.default_rng(1), 12), 4, 3)
    out_nuc = os.path.join(tmp, "cl-out.nuc")
    help_text = HELP.decode()

    def unknown(word):
        return f'Unknown action "{word}". Run "kdwnucutil --help" for the actions.\n'

    def count(name, takes, given):
        return f"{name} takes {takes} parameters, not {given}.\n" + ("Usage is:\n" + usage_block(name)
                                                                      if usage_block(name) else "")

    # Command line -> (stream, status, text). Help asked for is no failure; everything else here is
    # a usage error on standard error that names the action, and changes no file.
    cases = [
        ((), "stderr", FAILED, help_text),
        (("--help",), "stdout", 0, help_text),
        (("-h",), "stdout", 0, help_text),
        (("HELP", "ClearBadPixels"), "stdout", 0, help_text),
        (("Clear", nuc), "stderr", FAILED, unknown("Clear")),
        (("unknown",), "stderr", FAILED, unknown("unknown")),
        (("--frobnicate", nuc), "stderr", FAILED, unknown("--frobnicate")),
        (("ClearBadPixels",), "stderr", FAILED, count("ClearBadPixels", "1 or 2", 0)),
        (("ClearBadPixels", nuc, out_nuc, "x"), "stderr", FAILED, count("ClearBadPixels", "1 or 2", 3)),
        (("CameraToGrevix", nuc), "stderr", FAILED, count("CameraToGrevix", "2", 1)),
        (("CameraToGrevix", nuc, "a", "b"), "stderr", FAILED, count("CameraToGrevix", "2", 3)),
        (("GrevixToCamera", "a"), "stderr", FAILED, count("GrevixToCamera", "at least 2", 1)),
        (("CalcGainBadPixels", nuc, "1"), "stderr", FAILED, count("CalcGainBadPixels", "3 or 4", 2)),
        (("CalcGainBadPixels", nuc, "1", "2", out_nuc, "x"), "stderr", FAILED,
         count("CalcGainBadPixels", "3 or 4", 5)),
        (("AddToBPL", "a.bpl"), "stderr", FAILED, count("AddToBPL", "2", 1)),
        (("ApplyBPL", "a.bpl", nuc, "x"), "stderr", FAILED, count("ApplyBPL", "2", 3)),
        (("PrintBPL",), "stderr", FAILED, count("PrintBPL", "1", 0)),
        (("CountBPL", nuc, nuc), "stderr", FAILED, count("CountBPL", "1", 2)),
        (("BplToGrevix", "a.bpl"), "stderr", FAILED, count("BplToGrevix", "2", 1)),
        (("SwapColumns", nuc), "stderr", FAILED, count("SwapColumns", "2", 1)),
        # The hidden action is named, and not described.
        (("ClearTwinklingBadPixels", nuc, out_nuc, "x"), "stderr", FAILED,
         "ClearTwinklingBadPixels takes 1 or 2 parameters, not 3.\n"),
    ]
    for args, stream, status, want in cases:
        code, text, files = run(*args, files=[nuc, out_nuc], stream=stream)
        check(code == status and text == want, f"{args}: {code} on {stream} {text[:300]!r}")
        check(files[out_nuc] is None and table(nuc).size == 12, f"{args}: no file changed")

    bpl = os.path.join(tmp, "cl.bpl")
    open(bpl, "wb").write(kdw_bpl_peer.listing(640, 512, [(1, 2), (3, 4)]))
    for name in ("CountBPL", "countbpl", "COUNTBPL", "cOuNtBpL"):
        code, out, _ = run(name, bpl)
        check(code == 0 and out == "2\n", f"{name} selects CountBPL")


def test_unittest(tmp):
    scratch = os.path.join(tmp, "scratch")
    os.mkdir(scratch)
    for args in (("unittest",), ("UnitTest", "ignored", "-x", "more")):
        code, out, _ = run(*args, env={"TMPDIR": scratch})
        check(code == 0 and out == "", f"{args}: status 0, nothing printed")
        check(os.listdir(scratch) == [], f"{args}: left {os.listdir(scratch)}")


# Conversions.

def grevix_set(base, rng, width, height):
    gains = rng.uniform(-0.5, 4.5, (height, width)).astype("<f4")
    offsets = rng.integers(-9000, 9000, (height, width)).astype("<i2")
    flags = rng.integers(0, 8, (height, width)).astype("u1")
    write_grevix(base + ".scg", 0, gains)
    write_grevix(base + ".sco", 1, offsets)
    write_grevix(base + ".sbp", 2, flags)
    return encode(offsets, flags, gains).reshape(-1)


DEFAULTS = {"cameraType": "Zephal", "cameraSerial": "Unknown", "windowOffsetX": "0", "windowOffsetY": "0",
            "windowWidth": "8", "windowHeight": "4", "maxWidth": "640", "maxHeight": "512", "comprs": "none",
            "invert": "false", "revert": "false", "readoutMode": "0", "integrationWidth": "100000",
            "frameWidth": "62500", "filterID": "63", "fpaBiasCount": "1", "fpaBias": "0.000000",
            "fpaGainLevel": "0", "digitalOffset": "0.000000", "digitalGain": "1.000000",
            "globalOffsetVoltage": "0.000000", "lens": "unknown", "lensFilter": "no filter",
            "skimmingEnabled": "false", "skimmingVoltage": "0.000000"}

# (options, header fields that differ from the defaults)
OPTION_CASES = [
    ([], {}),
    (["-inv", "-rev"], {"invert": "true", "revert": "true"}),
    (["-INV"], {"invert": "true"}),
    (["-intTime", "1.5"], {"integrationWidth": "9375"}),
    (["-frameRate", "100"], {"frameWidth": "62500"}),
    (["-frameRate", "3"], {"frameWidth": "2083333"}),
    (["-clockFrequency", "11100000", "-intTime", "1"], {"integrationWidth": "11100"}),
    (["-intTime", "1", "-clockFrequency", "11100000"], {"integrationWidth": "6250"}),
    (["-clockFrequency", "11100000"], {}),
    (["-clockFrequency", "1000", "-intTime", "2.5"], {"integrationWidth": "3"}),
    (["-intMode", "readout"], {"readoutMode": "0"}),
    (["-intMode", "Readout"], {"readoutMode": "1"}),
    (["-intMode", "Integration", "-intMode", "7"], {"readoutMode": "7"}),
    (["-window", "10", "20", "0", "0"], {"windowOffsetX": "10", "windowOffsetY": "20"}),
    (["-fpa", "2000", "1000"], {"maxWidth": "2000", "maxHeight": "1000"}),
    (["-fpa", "2", "65539"], {"maxWidth": "8", "maxHeight": "4"}),
    (["-fpa", "65537", "-1"], {"maxWidth": "8", "maxHeight": "65535"}),
    (["-bogus", "-intWidth", "77", "loose"], {"integrationWidth": "77"}),
    (["-intWidth", "5", "-INTWIDTH", "6"], {"integrationWidth": "6"}),
    (["-intWidth", " 12abc", "-frameWidth", "x"], {"integrationWidth": "12", "frameWidth": "0"}),
    (["-frameWidth", "4294967295"], {"frameWidth": "4294967295"}),
    (["-intTime", "abc"], {"integrationWidth": "0"}),
    # Clock counts out of the field's range are held at its ends.
    (["-intTime", "-2"], {"integrationWidth": "0"}),
    (["-intTime", "1e30"], {"integrationWidth": "4294967295"}),
    (["-frameRate", "1e-30"], {"frameWidth": "4294967295"}),
    (["-intMode", "257", "-window", "-1", "3", "9", "9"], {"readoutMode": "1", "windowOffsetX": "65535",
                                                            "windowOffsetY": "3"}),
    (["-filterID", "300", "-fpaGainLevel", "-1"], {"filterID": "44", "fpaGainLevel": "255"}),
    (["-fpaBias", "-1.25", "-digitalOffset", "3.5", "-digitalGain", "2", "-globalOffsetVoltage", "0.125",
      "-skimmingEnabled", "-skimmingVoltage", "1e-1"],
     {"fpaBias": "-1.250000", "digitalOffset": "3.500000", "digitalGain": "2.000000",
      "globalOffsetVoltage": "0.125000", "skimmingEnabled": "true", "skimmingVoltage": "0.100000"}),
    (["-compress"], {}),
    (["-model", "Cam X", "-serial", "S 1", "-lens", "25 mm", "-lensFilter", "ND 2"],
     {"cameraType": "Cam X", "cameraSerial": "S 1", "lens": "25 mm", "lensFilter": "ND 2"}),
    (["-model", "-inv"], {"cameraType": "-inv"}),
    (["-model", "m" * 70, "-serial", b"s" * 62 + "\u00e9".encode()], {"cameraType": "m" * 63, "cameraSerial": "s" * 62}),
    (["-lens", "two\nwindowWidth 1"], {"lens": "two"}),
]

OPTION_VALUES = {"-model": 1, "-serial": 1, "-window": 4, "-fpa": 2, "-intMode": 1, "-clockFrequency": 1,
                 "-intTime": 1, "-intWidth": 1, "-frameRate": 1, "-frameWidth": 1, "-filterID": 1,
                 "-fpaBias": 1, "-fpaGainLevel": 1, "-digitalOffset": 1, "-digitalGain": 1,
                 "-globalOffsetVoltage": 1, "-lens": 1, "-lensFilter": 1, "-skimmingVoltage": 1}


def test_grevix_to_camera(tmp):
    base = os.path.join(tmp, "set")
    words = grevix_set(base, np.random.default_rng(5), 8, 4)
    out = os.path.join(tmp, "camera")
    nuc = out + ".nuc"
    for options, changed in OPTION_CASES:
        inputs = [base + ".sco", base + ".sbp", base + ".SCG"][len(options) % 3]
        code, text, files = run("GrevixToCamera", inputs, out, *options, files=[nuc])
        what = f"GrevixToCamera {options}"
        check(code == 0 and text == "" and files[nuc] is not None, what)
        if files[nuc] is None:
            continue
        _, header, got = read_nuc(nuc)
        want = dict(DEFAULTS, **changed)
        diff = {k: (header.get(k), v) for k, v in want.items() if header.get(k) != v}
        check(not diff, f"{what}: {diff}")
        check(np.array_equal(got, words), f"{what}: words")

    # The runs below must write nothing.
    out = os.path.join(tmp, "refused")
    nuc = out + ".nuc"

    for option, values in OPTION_VALUES.items():
        args = ["GrevixToCamera", base, out, "-inv", option] + ["1"] * (values - 1)
        code, text, files = run(*args, files=[nuc], stream="stderr")
        check(code == FAILED and text == f"Not enough parameters for {option}\n" and files[nuc] is None,
              f"{option} without its values: {text!r}")
    for rate in ("0", "-5", "x", "", "nan", "inf"):
        code, text, files = run("GrevixToCamera", base, out, "-frameRate", rate, files=[nuc], stream="stderr")
        want = f'Invalid value for -frameRate: "{rate}" (a number of hertz above 0)\n'
        check(code == FAILED and text == want and files[nuc] is None, f"-frameRate {rate!r}: {text!r}")

    missing = os.path.join(tmp, "partial")
    grevix_set(missing, np.random.default_rng(6), 8, 4)
    os.remove(missing + ".sco")
    for options in ([], ["-inv"], ["-intWidth", "3"]):
        code, text, files = run("GrevixToCamera", missing, out, *options, files=[nuc], stream="stderr")
        want = f"Failed\n{missing}: could not be converted to {out}\n"
        check(code == FAILED and text == want and files[nuc] is None, f"missing .sco {options}: {text!r}")


def test_camera_to_grevix(tmp):
    rng = np.random.default_rng(8)
    words = random_words(rng, 7 * 3)
    nuc = os.path.join(tmp, "in.nuc")
    write_nuc(nuc, words, 7, 3, x=2, y=1, max_width=16, max_height=8)
    gain, offset, flags = decode(words)
    for given_in, given_out in ((nuc, os.path.join(tmp, "g1")), (nuc[:-4], os.path.join(tmp, "g2.SCO"))):
        base = given_out[:-4] if given_out.endswith(".SCO") else given_out
        outputs = [base + ext for ext in (".scg", ".sco", ".sbp")]
        code, text, files = run("CameraToGrevix", given_in, given_out, files=outputs)
        check(code == 0 and text == "" and all(files.values()), f"CameraToGrevix {given_out}")
        for path, data_type, want in zip(outputs, (0, 1, 2), (gain, offset, flags)):
            _, got_type, plane = read_grevix(path)
            check(got_type == data_type and np.array_equal(plane.reshape(-1), want), f"{path} plane")
    cut = os.path.join(tmp, "cut.nuc")
    open(cut, "wb").write(open(nuc, "rb").read()[:-5])
    for source in (cut, os.path.join(tmp, "absent.nuc")):
        outputs = [os.path.join(tmp, "none") + ext for ext in (".scg", ".sco", ".sbp")]
        none = os.path.join(tmp, "none")
        code, text, files = run("CameraToGrevix", source, none, files=outputs, stream="stderr")
        want = f"Failed\n{source}: could not be converted to {none}\n"
        check(code == FAILED and text == want and not any(files.values()), f"CameraToGrevix {source}: {text!r}")


# Table actions.

def flagged_words(rng, width, height):
    """Random words with every flag class present."""
    flags = np.arange(width * height) % 4
    rng.shuffle(flags)
    return random_words(rng, width * height, flags)


CLEARS = [("ClearBadPixels", (1, 2, 3)), ("ClearFactoryBadPixels", (3,)), ("ClearTwinklingBadPixels", (2,)),
          ("ClearGainBadPixels", (1,))]


def test_clear(tmp):
    rng = np.random.default_rng(21)
    words = flagged_words(rng, 9, 5)
    # A gain field above 65532 comes back as 65532 when the word is re-flagged.
    words[0] = np.uint32(0xFFFF0000 | 3)
    nuc = os.path.join(tmp, "in.nuc")
    out = os.path.join(tmp, "out.nuc")
    write_nuc(nuc, words, 9, 5, x=3, y=2, max_width=20, max_height=10, cameraSerial="keep me")
    original = open(nuc, "rb").read()
    for action, classes in CLEARS:
        want = np.where(np.isin(words & 3, classes), with_flags(words, 0), words)
        code, text, files = run(action, nuc, out, files=[nuc, out])
        check(code == 0 and text == "", f"{action} to an out file")
        check(files[nuc] == original, f"{action}: the in file stays")
        _, header, got = read_nuc(out)
        check(np.array_equal(got, want), f"{action}: words")
        check(header["cameraSerial"] == "keep me" and header["windowOffsetX"] == "3", f"{action}: header")
        code, text, files = run(action.upper(), nuc, files=[nuc])
        check(code == 0 and np.array_equal(table(nuc), want), f"{action} in place")
        check(sorted(os.listdir(tmp)) == ["in.nuc", "out.nuc"], f"{action}: {os.listdir(tmp)}")
        open(nuc, "wb").write(original)
    check(with_flags(words[:1], 0)[0] == np.uint32(65532 << 16), "gain field held at 65532")

    clean = os.path.join(tmp, "clean.nuc")
    good = random_words(rng, 12, np.zeros(12, dtype=int))
    write_nuc(clean, good, 4, 3)
    code, _, _ = run("ClearBadPixels", clean, files=[clean])
    check(code == 0 and np.array_equal(table(clean), good), "ClearBadPixels without bad pixels keeps the table")


def test_calc_gain(tmp):
    def word(gain_code, flags):
        return np.uint32(gain_code << 16 | (100 << 2) | flags)

    g16, g15, g30, g04 = 26213, 24574, 49149, 6553  # gains 1.6, 1.49997, 3.0, 0.39998
    limit = np.float32(np.uint32(24575) / np.float32(16383))  # exactly a decodable gain
    words = np.array([word(g16, 0), word(g15, 0), word(g30, 3), word(g04, 0), word(24575, 0), word(g04, 2)],
                     dtype=np.uint32)
    nuc = os.path.join(tmp, "gain.nuc")
    out = os.path.join(tmp, "gain-out.nuc")
    write_nuc(nuc, words, 3, 2)
    cases = [(("0.5", "1.5"), [1, 0, 3, 1, 1, 2]),
             (("0.39", f"{limit:.9g}"), [1, 0, 3, 0, 0, 2]),
             (("abc", "1e9"), [0, 0, 3, 0, 0, 2])]
    for (low, high), flags in cases:
        code, _, files = run("CalcGainBadPixels", nuc, low, high, out, files=[nuc, out])
        got = table(out)
        check(code == 0 and (got & 3).tolist() == flags, f"CalcGainBadPixels {low} {high}: {(got & 3).tolist()}")
        check(np.array_equal(got >> 2, words >> 2), f"CalcGainBadPixels {low} {high}: gain and offset kept")
    code, _, _ = run("CalcGainBadPixels", nuc, "0.5", "1.5", files=[nuc])
    check(code == 0 and (table(nuc) & 3).tolist() == [1, 0, 3, 1, 1, 2], "CalcGainBadPixels in place")


def test_swap_columns(tmp):
    rng = np.random.default_rng(31)
    for width, height in ((640, 512), (5, 3), (3, 2), (4, 3), (1, 1)):
        words = random_words(rng, width * height)
        nuc = os.path.join(tmp, f"s{width}.nuc")
        once = os.path.join(tmp, f"s{width}-1.nuc")
        twice = os.path.join(tmp, f"s{width}-2.nuc")
        write_nuc(nuc, words, width, height)
        want = words.copy()
        pairs = (width * height) // 2
        want[:2 * pairs] = words[:2 * pairs].reshape(-1, 2)[:, ::-1].reshape(-1)
        code, _, _ = run("SwapColumns", nuc, once, files=[once])
        check(code == 0 and np.array_equal(table(once), want), f"SwapColumns {width} x {height}")
        code, _, _ = run("swapcolumns", once, twice, files=[twice])
        check(code == 0 and np.array_equal(table(twice), words), f"SwapColumns twice {width} x {height}")
    code, _, _ = run("SwapColumns", nuc, nuc, files=[nuc])
    check(code == 0 and np.array_equal(table(nuc), words), "SwapColumns onto its own input")


# Bad-pixel lists.

def read_list(path):
    return kdw_bpl_peer.read(path)


def test_add_to_bpl(tmp):
    words = random_words(np.random.default_rng(41), 320 * 256, np.zeros(320 * 256, dtype=int))
    bad = {0: 1, 320: 2, 321: 3, 320 * 256 - 1: 1}
    for index, flags in bad.items():
        words[index] = with_flags(words[index:index + 1], flags)[0]
    nuc = os.path.join(tmp, "w.nuc")
    write_nuc(nuc, words, 320, 256, x=100, y=50, max_width=640, max_height=512)
    bpl = os.path.join(tmp, "new.bpl")
    want = [(100, 50), (100, 51), (101, 51), (419, 305)]
    code, text, files = run("AddToBPL", bpl, nuc, files=[bpl])
    check(code == 0 and text == "" and read_list(bpl) == (640, 512, want), f"AddToBPL new list {read_list(bpl)}")
    first = files[bpl]
    code, _, files = run("AddToBPL", bpl, nuc, files=[bpl])
    check(code == 0 and files[bpl] == first, "AddToBPL twice adds nothing")
    check(sorted(os.listdir(tmp)) == ["new.bpl", "w.nuc"], f"AddToBPL left {os.listdir(tmp)}")

    old = os.path.join(tmp, "old.bpl")
    open(old, "wb").write(kdw_bpl_peer.listing(1024, 768, [(7, 7), (101, 51)]))
    os.chmod(old, 0o640)
    owner = (1234, 4321) if os.geteuid() == 0 else (os.getuid(), os.getgid())  # root may hand it to anyone
    os.chown(old, *owner)
    code, _, _ = run("AddToBPL", old, nuc, files=[old])
    check(code == 0 and read_list(old) == (1024, 768, [(7, 7), (101, 51), (100, 50), (100, 51), (419, 305)]),
          f"AddToBPL onto a list: {read_list(old)}")
    kept = os.stat(old)
    check((kept.st_mode & 0o777, kept.st_uid, kept.st_gid) == (0o640, *owner),
          "AddToBPL keeps the list's permissions and owner")

    link = os.path.join(tmp, "link.bpl")
    os.symlink(old, link)
    code, _, _ = run("AddToBPL", link, nuc, files=[old])
    check(code == 0 and os.path.islink(link), "AddToBPL through a symbolic link keeps the link")


def test_apply_and_print(tmp):
    rng = np.random.default_rng(51)
    flags = np.zeros(6 * 4, dtype=int)
    flags[[1, 9]] = [2, 1]
    words = random_words(rng, 6 * 4, flags)
    nuc = os.path.join(tmp, "a.nuc")
    write_nuc(nuc, words, 6, 4, x=10, y=20, max_width=32, max_height=32)
    bpl = os.path.join(tmp, "a.bpl")
    # Inside the window: (10, 20) is word 0, (11, 20) word 1 (already twinkling), (15, 23) the last
    # word; outside: (9, 20), (16, 20), (10, 24).
    listed = [(15, 23), (9, 20), (10, 20), (11, 20), (16, 20), (10, 24), (10, 20)]
    open(bpl, "wb").write(kdw_bpl_peer.listing(32, 32, listed))
    code, text, _ = run("ApplyBPL", bpl, nuc, files=[nuc])
    want = words.copy()
    want[[0, 23]] = with_flags(words[[0, 23]], 3)
    check(code == 0 and text == "" and np.array_equal(table(nuc), want), "ApplyBPL")
    code, text, _ = run("PrintBPL", nuc)
    check(code == 0 and text == "0, 0\n1, 0\n3, 1\n5, 3\n", f"PrintBPL of the NUC: {text!r}")
    code, text, _ = run("CountBPL", nuc)
    check(code == 0 and text == "4\n", f"CountBPL of the NUC: {text!r}")
    code, text, _ = run("PrintBPL", bpl)
    check(code == 0 and text == "".join(f"{x}, {y}\n" for x, y in listed), f"PrintBPL of the list: {text!r}")
    code, text, _ = run("CountBPL", bpl)
    check(code == 0 and text == "7\n", f"CountBPL of the list: {text!r}")
    empty = os.path.join(tmp, "empty.bpl")
    open(empty, "wb").write(kdw_bpl_peer.listing(640, 512, []))
    check(run("PrintBPL", empty)[:2] == (0, "") and run("CountBPL", empty)[:2] == (0, "0\n"), "an empty list")


def test_bpl_to_grevix(tmp):
    bpl = os.path.join(tmp, "f.bpl")
    pixels = [(0, 0), (4, 1), (2, 2), (4, 1)]
    open(bpl, "wb").write(kdw_bpl_peer.listing(5, 3, pixels))
    out = os.path.join(tmp, "map")
    code, text, files = run("BplToGrevix", bpl, out, files=[out + ".sbp"])
    _, data_type, plane = read_grevix(out + ".sbp")
    want = np.zeros((3, 5), dtype=np.uint8)
    for x, y in pixels:
        want[y, x] = 1
    check(code == 0 and text == "" and data_type == 2 and np.array_equal(plane, want), "BplToGrevix map")
    outside = os.path.join(tmp, "outside.bpl")
    open(outside, "wb").write(kdw_bpl_peer.listing(4, 2, [(1, 1), (4, 0)]))
    sbp = os.path.join(tmp, "o.sbp")
    code, text, files = run("BplToGrevix", outside, sbp, files=[sbp], stream="stderr")
    want = f"Failed to save sbp file.\n{sbp}: could not be written with the pixels of {outside}\n"
    check(code == FAILED and text == want, f"a pixel outside the map: {text!r}")


def test_bad_input(tmp):
    rng = np.random.default_rng(61)
    nuc = os.path.join(tmp, "ok.nuc")
    write_nuc(nuc, random_words(rng, 8 * 4), 8, 4)
    whole = open(nuc, "rb").read()
    cut = os.path.join(tmp, "cut.nuc")
    open(cut, "wb").write(whole[:-1])
    header_only = os.path.join(tmp, "header.nuc")
    open(header_only, "wb").write(whole[:whole.index(b"DATA")])
    bpl = os.path.join(tmp, "ok.bpl")
    open(bpl, "wb").write(kdw_bpl_peer.listing(8, 4, [(1, 1)]))
    broken = {name: os.path.join(tmp, name) for name in kdw_bpl_peer.FIXTURES if name in (
        "magic-last-char.bpl", "reserved-byte-1.bpl", "count-above-entries.bpl", "count-all-bits.bpl",
        "half-entry.bpl", "short-header.bpl", "nothing.bpl")}
    for name, path in broken.items():
        open(path, "wb").write(kdw_bpl_peer.FIXTURES[name])
    out = os.path.join(tmp, "never.nuc")
    absent = os.path.join(tmp, "absent.nuc")
    # (command line, message, the file named below it, why)
    cases = []
    for bad in (cut, header_only, absent, tmp):
        why = {absent: "No such file or directory", tmp: "a folder, not a file"}
        load = f"{bad}: {why.get(bad, 'not a camera NUC file')}"
        either = f"{bad}: {why.get(bad, 'neither a bad-pixel list nor a camera NUC file')}"
        for action in ("ClearBadPixels", "ClearFactoryBadPixels", "ClearTwinklingBadPixels", "ClearGainBadPixels"):
            cases += [((action, bad), "Failed to load nuc.", load), ((action, bad, out), "Failed to load nuc.", load)]
        cases += [(("CalcGainBadPixels", bad, "0", "1"), "Failed to load nuc.", load),
                  (("SwapColumns", bad, out), "Failed to load nuc.", load),
                  (("AddToBPL", bpl, bad), "Failed to load nuc.", load),
                  (("ApplyBPL", bpl, bad), "Failed to load nuc.", load),
                  (("PrintBPL", bad), "Failed to load file as factory bpl or nuc file.", either),
                  (("CountBPL", bad), "Failed to load file as factory bpl or nuc file.", either)]
    for path in broken.values():
        listing = f"{path}: not a bad-pixel list"
        either = f"{path}: neither a bad-pixel list nor a camera NUC file"
        cases += [(("AddToBPL", path, nuc), "Failed to open bpl file.", listing),
                  (("ApplyBPL", path, nuc), "Failed to open bpl file.", listing),
                  (("PrintBPL", path), "Failed to load file as factory bpl or nuc file.", either),
                  (("CountBPL", path), "Failed to load file as factory bpl or nuc file.", either),
                  (("BplToGrevix", path, os.path.join(tmp, "never")), "Failed to load file as factory bpl file.",
                   listing)]
    absent_bpl = os.path.join(tmp, "absent.bpl")
    cases.append((("ApplyBPL", absent_bpl, nuc), "Failed to open bpl file.",
                  f"{absent_bpl}: No such file or directory"))
    watched = [nuc, cut, header_only, bpl, out, os.path.join(tmp, "never.sbp"), *broken.values()]
    for args, message, named in cases:
        before = snapshot(watched)
        code, text, files = run(*args, files=watched, stream="stderr")
        check(code == FAILED and text == f"{message}\n{named}\n", f"{args}: {code} {text!r}")
        check(files == before, f"{args}: files changed")


def test_failed_save(tmp):
    """A save that fails half way (a file-size limit) leaves the file it would replace as it was."""
    rng = np.random.default_rng(71)
    words = flagged_words(rng, 640, 512)
    nuc = os.path.join(tmp, "big.nuc")
    write_nuc(nuc, words, 640, 512)
    bpl = os.path.join(tmp, "big.bpl")
    open(bpl, "wb").write(kdw_bpl_peer.listing(640, 512, [(i % 640, i // 640) for i in range(0, 40000, 7)]))
    limit = 64 * 1024
    cases = [(("ClearBadPixels", nuc), "Failed to save file.", nuc),
             (("CalcGainBadPixels", nuc, "1", "2"), "Failed to save file.", nuc),
             (("ApplyBPL", bpl, nuc), "Failed to save file.", nuc),
             (("AddToBPL", bpl, nuc), "Failed to save bpl file.", bpl)]
    for args, message, named in cases:
        before = snapshot([nuc, bpl])
        code, text, files = run(*args, files=[nuc, bpl], file_limit=limit, stream="stderr")
        want = f"{message}\n{named}: could not be written\n"
        check(code == FAILED and text == want, f"{args} under a size limit: {text!r}")
        check(files == before, f"{args}: the original changed")
        check(sorted(os.listdir(tmp)) == ["big.bpl", "big.nuc"], f"{args}: left {os.listdir(tmp)}")


def main():
    random.seed(13)
    with tempfile.TemporaryDirectory(prefix="kdwnucutil-test") as tmp:
        for test in TESTS:
            folder = os.path.join(tmp, test.__name__)
            os.mkdir(folder)
            test(folder)
    if failures:
        print(f"{len(failures)} failures")
        return 1
    print("all NUC-file tool checks passed")
    return 0


TESTS = [test_command_line, test_unittest, test_grevix_to_camera, test_camera_to_grevix, test_clear, test_calc_gain,
         test_swap_columns, test_add_to_bpl, test_apply_and_print, test_bpl_to_grevix, test_bad_input,
         test_failed_save]

if __name__ == "__main__":
    sys.exit(main())
