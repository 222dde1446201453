#!/usr/bin/env python3
"""The live source's correction archives against outside peers. What the driver writes is read by
zipinfo, unzip -t and Python's zipfile: top-level names in the order gain, offset, bad pixels
preset after preset, deflated, without extra fields, each member the bytes of its table file.
Archives made by Info-ZIP zip (stored, with data descriptors) and by Python are read back to the
same tables; truncated copies and a member declaring a huge size are refused and leave the
previous corrections in place."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support", "python"))
import skips  # noqa: E402

TRIPLE = (".scg", ".sco", ".sbp")
SINGLE = ("gain.scg", "offset.sco", "badPixel.sbp")
# Preset 0 carries every table, preset 2 the bad pixels only.
PACK = ["ps0.scg", "ps0.sco", "ps0.sbp", "ps2.sbp"]


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, timeout=120, **kw)


def read(driver, kind, archive, work):
    out = run([driver, "read", kind, archive, work], text=True)
    assert out.returncode == 0, (kind, archive, out.returncode, out.stderr[-2000:])
    return dict(line.split("=", 1) for line in out.stdout.splitlines() if "=" in line)


def table(folder, base, ext):
    path = os.path.join(folder, base + ext)
    return open(path, "rb").read() if os.path.exists(path) else None


def check_written(path, names, tables):
    assert run(["unzip", "-t", path]).returncode == 0, path
    listed = run(["zipinfo", "-1", path], text=True).stdout.split()
    assert listed == names, (path, listed)
    with zipfile.ZipFile(path) as z:
        assert z.testzip() is None, path
        assert [i.filename for i in z.infolist()] == names, path
        raw = open(path, "rb").read()
        for info in z.infolist():
            assert info.compress_type == zipfile.ZIP_DEFLATED, info
            assert info.extra == b"" and info.comment == b"", info
            # The local header's own extra field, past its fixed 30 bytes.
            name_len, extra_len = struct.unpack_from("<HH", raw, info.header_offset + 26)
            assert extra_len == 0, info
            assert z.read(info) == tables[info.filename], info.filename


def expect_loaded(values, work, refs):
    assert values["result"] == "1", values
    for preset, ref in refs.items():
        for ext in TRIPLE:
            assert table(work, "loaded%d" % preset, ext) == table(ref[0], ref[1], ext), (preset, ext)


def remake_with_zip(members, folder, path, options):
    for name, data in members.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    if os.path.exists(path):
        os.remove(path)
    out = run(["zip", "-q", "-X"] + options + [path] + list(members), cwd=folder)
    assert out.returncode == 0, out.stderr


def remake_with_python(members, path, method):
    with zipfile.ZipFile(path, "w", compression=method) as z:
        for name, data in members.items():
            z.writestr(name, data)


def huge_size(src, dst, member):
    """A copy whose member declares 2 GiB - 16 inflated bytes, in both of its headers."""
    raw = bytearray(open(src, "rb").read())
    with zipfile.ZipFile(src) as z:
        info = z.getinfo(member)
    struct.pack_into("<I", raw, info.header_offset + 22, 0x7FFFFFF0)
    at = raw.find(b"PK\x01\x02" + raw[info.header_offset + 4:info.header_offset + 6])
    while at >= 0:
        name_len = struct.unpack_from("<H", raw, at + 28)[0]
        if bytes(raw[at + 46:at + 46 + name_len]) == member.encode():
            struct.pack_into("<I", raw, at + 24, 0x7FFFFFF0)
            break
        at = raw.find(b"PK\x01\x02", at + 4)
    open(dst, "wb").write(raw)


def main():
    if shutil.which("zip") is None or shutil.which("zipinfo") is None:
        return skips.status("zip and unzip are not installed")
    driver = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        made = os.path.join(tmp, "made")
        os.mkdir(made)
        out = run([driver, "write", made], text=True)
        assert out.returncode == 0 and "result=1" in out.stdout, (out.stdout, out.stderr[-2000:])
        ref0 = {SINGLE[k]: table(made, "ref0", ext) for k, ext in enumerate(TRIPLE)}
        pack_tables = {"ps0" + ext: table(made, "ref0", ext) for ext in TRIPLE}
        pack_tables["ps2.sbp"] = table(made, "ref2", ".sbp")
        cal = zipfile.ZipFile(os.path.join(made, "calpack.zip")).read("cal.cal")

        single = os.path.join(made, "single.xnuc")
        pack = os.path.join(made, "pack.zip")
        calpack = os.path.join(made, "calpack.zip")
        check_written(single, list(SINGLE), ref0)
        check_written(pack, PACK, pack_tables)
        check_written(calpack, ["cal.cal"] + PACK, dict(pack_tables, **{"cal.cal": cal}))

        # Archives of the peers, read back to the same tables.
        cases = [("xnuc", ref0, {0: (made, "ref0")}), ("pack", pack_tables, {0: (made, "ref0"), 2: (made, "ref2")}),
                 ("calpack", dict(pack_tables, **{"cal.cal": cal}), {0: (made, "ref0"), 2: (made, "ref2")})]
        makers = [("zip stored", lambda m, f, p: remake_with_zip(m, f, p, ["-0"])),
                  ("zip deflated with data descriptors", lambda m, f, p: remake_with_zip(m, f, p, ["-fd"])),
                  ("python deflated", lambda m, f, p: remake_with_python(m, p, zipfile.ZIP_DEFLATED)),
                  ("python stored", lambda m, f, p: remake_with_python(m, p, zipfile.ZIP_STORED))]
        for kind, members, refs in cases:
            for label, make in makers:
                work = tempfile.mkdtemp(dir=tmp)
                path = os.path.join(work, "peer." + ("xnuc" if kind == "xnuc" else "zip"))
                make(members, work, path)
                try:
                    expect_loaded(read(driver, kind, path, work), work, refs)
                except AssertionError as e:
                    raise AssertionError("%s from %s: %s" % (kind, label, e))

        # Damaged archives: refused, the previous correction of preset 0 (the damaged one) kept.
        for kind, src, member in (("xnuc", single, "gain.scg"), ("pack", pack, "ps0.sco")):
            size = os.path.getsize(src)
            damaged = []
            for cut in (size - 1, size - 22, size // 2, 40, 0):
                path = os.path.join(tmp, "cut%d-%s" % (cut, os.path.basename(src)))
                open(path, "wb").write(open(src, "rb").read()[:cut])
                damaged.append(("cut to %d bytes" % cut, path))
            path = os.path.join(tmp, "huge-" + os.path.basename(src))
            huge_size(src, path, member)
            damaged.append(("huge declared size", path))
            for label, path in damaged:
                work = tempfile.mkdtemp(dir=tmp)
                values = read(driver, kind, path, work)
                assert values["result"] == "0" and values["kept"] == "1", (kind, label, values)
    print("written archives pass the peers; peer archives load; damaged ones are refused")
    return 0


if __name__ == "__main__":
    sys.exit(main())
