#!/usr/bin/env python3
"""Cross-checks the GenICam interpreter against an independent GenICam implementation.

Starts the GigE Vision fake camera on 127.0.0.1 of a network namespace of its own, fetches its
GenICam XML and its register space with arv-tool, loads the XML into the interpreter through the
probe program over an in-memory copy of the registers, and compares names, kinds, access modes,
values, ranges, enumeration entries and category members with what arv-tool reports. Then it writes
a new value into every writable value feature, through arv-tool on the camera and through the
interpreter's facade on its copy, and compares what both read back; and it loads the camera's
registers after the writes and compares every value again. Exits 77 when the tools are not
installed.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "python"))
import fake_gv_camera  # noqa: E402
import skips  # noqa: E402

ADDRESS = "127.0.0.1"

# Element kinds as the tool names them, and the facade kind the interpreter gives them.
KINDS = {
    "Integer": "integer", "IntReg": "integer", "MaskedIntReg": "integer", "StructEntry": "integer",
    "IntSwissKnife": "integer", "IntConverter": "integer", "Float": "float", "FloatReg": "float",
    "SwissKnife": "float", "Converter": "float", "String": "string", "StringReg": "string",
    "Enumeration": "enum", "Command": "command", "Boolean": "boolean", "Category": "category",
    "Register": "register",
}


def tool(*args, timeout=20):
    return fake_gv_camera.FakeCamera(ADDRESS).tool(*args, timeout=timeout)


def parse_tree(text):
    """The tool's feature tree: name -> (kind, access, parent, children)."""
    features, stack = {}, []
    for line in text.splitlines():
        m = re.match(r"^( *)(\w+)\s*: (?:\[(\w+)\] )?'([^']+)'", line)
        if not m:
            continue
        depth = len(m.group(1)) // 4
        kind, access, name = m.group(2), m.group(3), m.group(4)
        del stack[depth:]
        parent = stack[-1] if stack else None
        if kind == "EnumEntry":
            features[parent]["children"].append(name)
            continue
        features[name] = {"kind": kind, "access": access, "children": []}
        if parent:
            features[parent]["children"].append(name)
        stack.append(name)
    return features


def parse_control(text):
    """'Name = value [min:x max:y]' lines -> name -> (value, min, max)."""
    values = {}
    for line in text.splitlines():
        m = re.match(r"^(\S+) = (.*?)(?: min:(\S+) max:(\S+))?$", line)
        if m:
            values[m.group(1)] = (m.group(2), m.group(3), m.group(4))
    return values


def same_number(a, b):
    try:
        x, y = float(a), float(b)
    except ValueError:
        return False
    return x == y or abs(x - y) <= 1e-6 * max(abs(x), abs(y))


def dump_registers(work, name):
    """The camera's register space as lines '<address> <value>' in a file of the work folder."""
    registers = parse_control(tool("control", *["R[0x%x]" % a for a in range(0, 0x400, 4)], timeout=60))
    path = os.path.join(work, name)
    with open(path, "w") as f:
        for reg, (value, _, _) in registers.items():
            f.write("%s %s\n" % (reg[2:-1], value))
    return path


def run_probe(probe, xml_path, dump_path, writes_path=None):
    """The interpreter's features (name -> record) and its standard error; None when it failed."""
    args = [probe, xml_path, dump_path] + ([writes_path] if writes_path else [])
    result = subprocess.run(args, capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        return None, result.stderr.strip()
    ours = {}
    for line in result.stdout.splitlines():
        name, kind, access, value, lo, hi, extra = line.split("\t")
        ours.setdefault(name, {"kind": kind, "access": access, "value": value, "min": lo, "max": hi,
                               "extra": extra.split(",") if extra else []})
    return ours, result.stderr.strip()


def compare_values(ours, theirs, context):
    failures = []
    for name, (value, lo, hi) in theirs.items():
        o = ours[name]
        if o["kind"] in ("integer", "float"):
            if not same_number(value, o["value"]):
                failures.append("%s%s: value %s, interpreter %s" % (context, name, value, o["value"]))
            if lo is not None and not (same_number(lo, o["min"]) and same_number(hi, o["max"])):
                failures.append("%s%s: range %s..%s, interpreter %s..%s" % (context, name, lo, hi, o["min"], o["max"]))
        elif o["kind"] == "enum" and value == "(null)" and o["value"].startswith("!Enum entry with value "):
            continue  # both say that no entry has the enumeration's number
        elif value != o["value"]:
            failures.append("%s%s: value %r, interpreter %r" % (context, name, value, o["value"]))
    return failures


# Writing these would cut the tool off from the camera or freeze its parameters.
NOT_WRITTEN = ("TLParamsLocked",)


def new_values(ours, theirs):
    """A new value for every writable value feature both sides read, in description order."""
    writes = []
    for name, o in ours.items():
        if name not in theirs or o["access"] != "RW" or name in NOT_WRITTEN or name.startswith("Gev"):
            continue
        kind, value = o["kind"], o["value"]
        if kind == "integer":
            v, hi = int(value), int(o["max"])
            writes.append((name, str(v + 1 if v < hi else v - 1)))
        elif kind == "float":
            v, hi = float(value), float(o["max"])
            writes.append((name, repr(v + 1.0 if v + 1.0 <= hi else v - 1.0)))
        elif kind == "enum":
            others = [e for e in o["extra"] if e != value]
            if others:
                writes.append((name, others[0]))
        elif kind == "boolean":
            writes.append((name, "false" if value == "true" else "true"))
        elif kind == "string" and not value.startswith("Local:"):
            # Not the register that tells where the description is: the tool reads it to connect.
            writes.append((name, "cross"))
    return writes


def main():
    probe = os.path.join(os.environ.get("TYX_BIN_DIR", "."), "gic_feature_probe")
    missing = fake_gv_camera.missing_tools()
    if missing:
        return skips.status("%s not installed (Debian packages aravis-tools, aravis-tools-cli)" % ", ".join(missing))
    fake_gv_camera.own_network()
    work = tempfile.mkdtemp(prefix="gic-aravis-")
    camera = fake_gv_camera.FakeCamera(ADDRESS).__enter__()
    try:
        xml = camera.xml
        if xml is None:
            print("FAIL: the fake camera did not answer on %s" % ADDRESS)
            return 1
        xml_path = os.path.join(work, "fake.xml")
        with open(xml_path, "w") as f:
            f.write(xml)
        tree = parse_tree(tool("features"))
        before = dump_registers(work, "before.txt")
        ours, error = run_probe(probe, xml_path, before)
        if ours is None:
            print("FAIL: the interpreter did not load the XML:", error)
            return 1

        failures = []
        readable = [n for n, o in ours.items() if o["kind"] not in ("command", "category", "register", "other")]
        theirs = parse_control(tool("control", *readable, timeout=60))
        for name, t in tree.items():
            o = ours.get(name)
            if o is None:
                failures.append("%s: missing from the interpreter" % name)
                continue
            if KINDS.get(t["kind"]) != o["kind"]:
                failures.append("%s: kind %s, interpreter %s" % (name, t["kind"], o["kind"]))
            if t["access"] and t["access"] != o["access"]:
                failures.append("%s: access %s, interpreter %s" % (name, t["access"], o["access"]))
            if o["kind"] == "enum" and sorted(t["children"]) != sorted(o["extra"]):
                failures.append("%s: entries %s, interpreter %s" % (name, t["children"], o["extra"]))
            if o["kind"] == "category" and t["children"] != o["extra"]:
                failures.append("%s: members %s, interpreter %s" % (name, t["children"], o["extra"]))
        failures += compare_values(ours, theirs, "")

        # Reads after writes: the same new values through arv-tool and through the facade.
        writes = new_values(ours, theirs)
        writes_path = os.path.join(work, "writes.txt")
        with open(writes_path, "w") as f:
            for name, value in writes:
                f.write("%s=%s\n" % (name, value))
        tool("control", *["%s=%s" % w for w in writes], timeout=60)
        theirs_after = parse_control(tool("control", *readable, timeout=60))
        written, error = run_probe(probe, xml_path, before, writes_path)
        if written is None:
            print("FAIL: the interpreter did not load the XML:", error)
            return 1
        for line in error.splitlines():
            failures.append("interpreter: %s" % line)
        names = [n for n, _ in writes]
        failures += compare_values({n: written[n] for n in names}, {n: theirs_after[n] for n in names if n in theirs_after},
                                   "after writing: ")
        # Every feature again, over the camera's registers after the writes.
        after = dump_registers(work, "after.txt")
        reloaded, error = run_probe(probe, xml_path, after)
        if reloaded is None:
            print("FAIL: the interpreter did not load the XML:", error)
            return 1
        failures += compare_values(reloaded, theirs_after, "after the writes: ")

        for f in failures:
            print("FAIL:", f)
        print("%d features of the tree, %d values, %d writes read back and %d values after them compared, "
              "%d differences" % (len(tree), len(theirs), len(writes), len(theirs_after), len(failures)))
        return 1 if failures or not tree or not theirs or not writes or not theirs_after else 0
    finally:
        camera.__exit__(None, None, None)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
