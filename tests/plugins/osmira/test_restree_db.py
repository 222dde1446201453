#!/usr/bin/env python3
"""scripts/restree_db.py against node lists of its own: a good list is read back by the sqlite3
program (values, parents, limits, error texts), and each bad list is refused with its line named
and no database left behind."""
import os
import subprocess
import sys
import tempfile

SCRIPT = sys.argv[1]
SCRATCH = tempfile.TemporaryDirectory(prefix="restree-db-")
HEADER = "path\ttype\tvalue\treadOnly\thintHex\tlimitKind\tminimum\tmaximum\tallowed\n"


def write_list(path, text):
    # A list given as bytes is written as it is, so that it may hold bytes that are not UTF-8.
    with open(path, "wb") as f:
        f.write(text if isinstance(text, bytes) else text.encode("utf-8"))


def run(lines, errors=None, overlays=(), files=()):
    folder = tempfile.mkdtemp(dir=SCRATCH.name)
    nodes = os.path.join(folder, "nodes.tsv")
    write_list(nodes, lines)
    out = os.path.join(folder, "tree.resdb")
    args = [sys.executable, SCRIPT, nodes, out]
    for number, overlay in enumerate(overlays, 1):
        path = os.path.join(folder, f"overlay{number}.tsv")
        write_list(path, overlay)
        args += ["--overlay", path]
    # Each file list is (its text, {source name: bytes}), written into a folder of its own.
    for number, (listing, sources) in enumerate(files, 1):
        where = os.path.join(folder, f"files{number}")
        os.mkdir(where)
        write_list(os.path.join(where, "files.tsv"), listing)
        for name, data in sources.items():
            with open(os.path.join(where, name), "wb") as f:
                f.write(data)
        args += ["--files", os.path.join(where, "files.tsv")]
    if errors is not None:
        path = os.path.join(folder, "errors.tsv")
        write_list(path, errors)
        args += ["--errors", path]
    done = subprocess.run(args, capture_output=True, text=True)
    return done, out


def sql(db, query):
    return subprocess.run(["sqlite3", db, query], capture_output=True, text=True, check=True).stdout


failures = []


def check(what, ok):
    if not ok:
        failures.append(what)


good = HEADER + (
    "# a comment\n"
    ".tools.sync.impedance\tascii\t10 MOhm\t0\t0\tascii\t\t\t50 Ohm|10 MOhm\n"
    ".tools.count\tint32\t4294967295\t1\t1\t\t\t\t\n"
    ".tools.rate\tdouble\t2.5\t0\t0\tdouble\t0.5\t10\t\n"
    ".tools.on\tbool\ttrue\t0\t0\t\t\t\t\n"
    ".a\tentry\t\t0\t0\t\t\t\t\n"
)
done, db = run(good, "160\tPath not found\n")
check("good list accepted: " + done.stderr, done.returncode == 0 and os.path.exists(db))
if done.returncode == 0:
    check("integrity", sql(db, "PRAGMA integrity_check;") == "ok\n")
    rows = sql(db, "SELECT path, parent, type, writable, hintHex, quote(value), limitKind FROM nodes ORDER BY id;")
    check(
        "rows " + rows,
        rows
        == "\n".join(
            [
                ".||5|0|0|NULL|0",
                ".tools|.|5|0|0|NULL|0",
                ".tools.sync|.tools|5|0|0|NULL|0",
                ".tools.sync.impedance|.tools.sync|4|1|0|'10 MOhm'|3",
                ".tools.count|.tools|2|0|1|-1|0",
                ".tools.rate|.tools|3|1|0|2.5|2",
                ".tools.on|.tools|1|1|0|1|0",
                ".a|.|5|1|0|NULL|0",
            ]
        )
        + "\n",
    )
    check("allowed", sql(db, "SELECT replace(allowed, char(10), '|') FROM nodes WHERE limitKind = 3;") == "50 Ohm|10 MOhm\n")
    check("range", sql(db, "SELECT limitMin, limitMax FROM nodes WHERE path = '.tools.rate';") == "0.5|10.0\n")
    check("errors", sql(db, "SELECT code, text FROM errors;") == "160|Path not found\n")
    check("root directory", sql(db, "SELECT path, isDir FROM files;") == "/|1\n")

bad = [
    ("outside its range", ".x.y\tint32\t20\t0\t0\tint32\t1\t8\t\n"),
    ("not an allowed text", ".x.y\tascii\t50 ohm\t0\t0\tascii\t\t\t50 Ohm|10 MOhm\n"),
    ("no bool", ".x.y\tbool\tyes\t0\t0\t\t\t\t\n"),
    ("no integer", ".x.y\tint32\t1.5\t0\t0\t\t\t\t\n"),
    ("int32 too large", ".x.y\tint32\t4294967296\t0\t0\t\t\t\t\n"),
    ("unknown type", ".x.y\tfloat\t1\t0\t0\t\t\t\t\n"),
    ("relative path", "x.y\tbool\ttrue\t0\t0\t\t\t\t\n"),
    ("missing column", ".x.y\tbool\ttrue\t0\t0\t\t\t\n"),
    ("listed twice", ".x.y\tbool\ttrue\t0\t0\t\t\t\t\n.x.y\tbool\ttrue\t0\t0\t\t\t\t\n"),
]
for name, lines in bad:
    done, db = run(HEADER + lines)
    check(f"{name}: refused", done.returncode == 1)
    check(f"{name}: names the line ({done.stderr.strip()})", "nodes.tsv:" in done.stderr)
    check(f"{name}: nothing written", not os.path.exists(db) and not os.path.exists(db + ".partial"))
done, db = run("path\ttype\n.x\tbool\n")
check("wrong header refused", done.returncode == 1 and not os.path.exists(db))

# Overlays: a row of a listed path replaces it where it stands, a new row goes to the end, later
# overlays win; a bad overlay row or a path listed twice in one overlay is refused, naming the
# overlay's line, and nothing is written.
base = HEADER + ".m.name\tascii\tgeneric\t0\t0\t\t\t\t\n.m.width\tint32\t640\t0\t0\t\t\t\t\n"
done, db = run(
    base,
    overlays=[
        HEADER + ".m.width\tint32\t1280\t1\t0\t\t\t\t\n.n.lens\tbool\ttrue\t0\t0\t\t\t\t\n",
        HEADER + ".m.width\tint32\t1024\t1\t0\t\t\t\t\n",
    ],
)
check("overlays accepted: " + done.stderr, done.returncode == 0)
if done.returncode == 0:
    rows = sql(db, "SELECT path, quote(value), writable FROM nodes ORDER BY id;")
    check(
        "overlaid rows " + rows,
        rows == ".|NULL|0\n.m|NULL|0\n.m.name|'generic'|1\n.m.width|1024|0\n.n|NULL|0\n.n.lens|1|1\n",
    )
for name, overlay in [
    ("overlay outside its type", ".m.width\tint32\twide\t0\t0\t\t\t\t\n"),
    ("overlay listed twice", ".m.width\tint32\t1\t0\t0\t\t\t\t\n.m.width\tint32\t2\t0\t0\t\t\t\t\n"),
]:
    done, db = run(base, overlays=[HEADER + overlay])
    check(f"{name}: refused", done.returncode == 1)
    check(f"{name}: names the line ({done.stderr.strip()})", "overlay1.tsv:" in done.stderr)
    check(f"{name}: nothing written", not os.path.exists(db))

# File lists: directories and files (bytes from sources beside the list, relative to it), missing
# directories made on the way, a later list replacing a path of an earlier one; a bad row is
# refused with its line named, and nothing is written.
FILES = "path\tsource\n"
done, db = run(
    base,
    files=[
        (FILES + "/flashfs/system/nucs\t\n/flashfs/system/cal/manifest.xml\tmanifest.xml\n/tmp/a.bin\tzero.bin\n",
         {"manifest.xml": b"<kdwcalmanifest/>\n", "zero.bin": b"\x00\x01\x00"}),
        (FILES + "/tmp/a.bin\tnew.bin\n/flashfs/system/palettes\t\n", {"new.bin": b"new"}),
    ],
)
check("file lists accepted: " + done.stderr, done.returncode == 0)
if done.returncode == 0:
    check("files integrity", sql(db, "PRAGMA integrity_check;") == "ok\n")
    rows = sql(db, "SELECT path, parent, isDir, attribute, time, hex(data) FROM files ORDER BY id;")
    check(
        "file rows " + rows,
        rows
        == "\n".join(
            [
                "/||1|16|0|",
                "/flashfs|/|1|16|1767225600|",
                "/flashfs/system|/flashfs|1|16|1767225600|",
                "/flashfs/system/nucs|/flashfs/system|1|16|1767225600|",
                "/flashfs/system/cal|/flashfs/system|1|16|1767225600|",
                "/flashfs/system/cal/manifest.xml|/flashfs/system/cal|0|0|1767225600|"
                + b"<kdwcalmanifest/>\n".hex().upper(),
                "/tmp|/|1|16|1767225600|",
                "/tmp/a.bin|/tmp|0|0|1767225600|6E6577",
                "/flashfs/system/palettes|/flashfs/system|1|16|1767225600|",
            ]
        )
        + "\n",
    )
for name, listing, sources in [
    ("relative file path", FILES + "tmp/a\t\n", {}),
    ("empty component", FILES + "/tmp//a\t\n", {}),
    ("dot-dot component", FILES + "/tmp/../a\t\n", {}),
    ("the root", FILES + "/\t\n", {}),
    ("missing source", FILES + "/tmp/a\tnothing.bin\n", {}),
    ("file listed twice", FILES + "/tmp/a\t\n/tmp/a\t\n", {}),
    ("a file as a directory", FILES + "/tmp/a\tx.bin\n/tmp/a/b\t\n", {"x.bin": b"x"}),
    ("a directory as a file", FILES + "/tmp/a/b\t\n/tmp/a\tx.bin\n", {"x.bin": b"x"}),
    ("wrong file header", "name\tsource\n/tmp/a\t\n", {}),
    ("missing file column", FILES + "/tmp/a\n", {}),
]:
    done, db = run(base, files=[(listing, sources)])
    check(f"{name}: refused", done.returncode == 1)
    check(f"{name}: names the line ({done.stderr.strip()})", "files.tsv:" in done.stderr)
    check(f"{name}: nothing written", not os.path.exists(db) and not os.path.exists(db + ".partial"))

# A byte that is not UTF-8, in each kind of list: refused with the list, its line and the byte
# named, no traceback, and nothing written. Text after the bad line is never reached.
latin1 = HEADER.encode() + b".x.ok\tbool\ttrue\t0\t0\t\t\t\t\n.x.name\tascii\tM\xfcller\t0\t0\t\t\t\t\n"
for name, kwargs, where in [
    ("node list", {"lines": latin1}, "nodes.tsv:3: byte 0xFC in column 16 "),
    ("node list header", {"lines": b"path\xff" + HEADER.encode()[4:]}, "nodes.tsv:1: byte 0xFF in column 5 "),
    ("overlay", {"lines": base, "overlays": [latin1]}, "overlay1.tsv:3: byte 0xFC "),
    ("error list", {"lines": base, "errors": b"160\tPath not found\n161\tNo \xe9cho\n"}, "errors.tsv:2: byte 0xE9 "),
    ("file list", {"lines": base, "files": [(FILES.encode() + b"/tmp/\xc3\n", {})]}, "files.tsv:2: byte 0xC3 "),
]:
    done, db = run(**kwargs)
    check(f"non-UTF-8 {name}: refused ({done.returncode})", done.returncode == 1)
    check(f"non-UTF-8 {name}: names the line ({done.stderr.strip()})", where in done.stderr)
    check(f"non-UTF-8 {name}: no traceback", "Traceback" not in done.stderr)
    check(f"non-UTF-8 {name}: nothing written", not os.path.exists(db) and not os.path.exists(db + ".partial"))

for failure in failures:
    print("FAIL", failure)
sys.exit(1 if failures else 0)
