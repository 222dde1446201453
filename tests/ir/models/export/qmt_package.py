#!/usr/bin/python3
"""An independent reader and writer of package files, written from docs/formats/qmt-package.md.

    qmt_package.py extract PACKAGE FOLDER   checks and unpacks a package: each entry into FOLDER
                                            under its name, the settings block into
                                            FOLDER/settings.block; prints "default NAME" and one
                                            "entry NAME OFFSET SIZE" line per entry
    qmt_package.py craft FOLDER CASE        writes the crafted package FOLDER/CASE.qmt and prints
                                            one "entry NAME SIZE HEX" line per entry a reader must
                                            serve (HEX: the first bytes of its contents, then the
                                            last ones after a "/"), then "settings HEX" ("-" for
                                            none)
    qmt_package.py crc HEX...               prints crcmod's CRC-32C of each byte string, in hex

Exit status 0 on success, 1 when extract refuses the package, 2 on a usage error.
"""
import os
import struct
import sys

# ---- the format's constants (docs/formats/qmt-package.md) ----

MAGIC = b"QMT_"
K = 0x5A
SCRAMBLE_START = 6
CHECKED = 4096
MASK64 = (1 << 64) - 1


def _permutation():
    table = [(167 * i + 13) % 256 for i in range(256)]
    w = [0x9E3779B97F4A7C15, 0xD1B54A32D192ED03]

    def step():
        s1, s0 = w[0], w[1]
        w[0] = s0
        s1 = (s1 ^ (s1 << 23)) & MASK64
        w[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26)
        return (w[1] + s0) & MASK64

    for k in range(256):
        j = k + step() % (256 - k)
        table[k], table[j] = table[j], table[k]
    inverse = [0] * 256
    for i, t in enumerate(table):
        inverse[t] = i
    return table, inverse


TABLE, INVERSE = _permutation()


def _crc_table():
    table = []
    for i in range(256):
        c = i
        for _ in range(8):
            c = (c >> 1) ^ 0x82F63B78 if c & 1 else c >> 1
        table.append(c)
    return table


CRC_TABLE = _crc_table()


class Crc:
    def __init__(self):
        self.state = 0xFFFFFFFF

    def feed(self, data):
        c = self.state
        for b in data:
            c = CRC_TABLE[(c ^ b) & 0xFF] ^ (c >> 8)
        self.state = c

    def value(self):
        return self.state ^ 0xFFFFFFFF


def scramble(data, offset, start, end):
    out = bytearray(data)
    for i in range(len(out)):
        p = offset + i
        if start <= p < end:
            out[i] = TABLE[(out[i] + p + K) % 256]
    return bytes(out)


def unscramble(data, offset, start, end):
    out = bytearray(data)
    for i in range(len(out)):
        p = offset + i
        if start <= p < end:
            out[i] = (INVERSE[out[i]] - p - K) % 256
    return bytes(out)


class Refused(Exception):
    pass


class ScrambledReader:
    """Reads a package file, unscrambling [6, range_end); short reads at the end, never raises."""

    def __init__(self, f, range_end):
        self.f = f
        self.range_end = range_end

    def read(self, offset, count):
        if offset < 0 or count <= 0:
            return b""
        try:
            self.f.seek(offset)
            data = self.f.read(count)
        except (OSError, OverflowError):
            return b""
        return unscramble(data, offset, SCRAMBLE_START, self.range_end)


def u32(b):
    return struct.unpack("<I", b)[0] if len(b) == 4 else None


def i64(b):
    return struct.unpack("<q", b)[0] if len(b) == 8 else None


# ---- reading ----


def parse(path, strict):
    """Walks header, directory and checked contents as docs/formats/qmt-package.md says.

    strict: refuse (raise Refused) on every rule of "What a reader accepts". Not strict: feed the
    checksum with whatever the fields hold, as an unchecking reader would, and answer it.
    """
    size = os.path.getsize(path)
    with open(path, "rb") as f:
        r = ScrambledReader(f, size)
        crc = Crc()

        def need(condition, why):
            if strict and not condition:
                raise Refused(why)

        head = r.read(0, 6)
        need(len(head) == 6 and head[:4] == MAGIC, "magic")
        crc.feed(head)
        fields = r.read(6, 16)
        need(len(fields) == 16, "short header")
        fields = fields.ljust(16, b"\0")
        dir_offset, stored, count, name_len = struct.unpack("<IIII", fields)
        need(name_len <= size - 22, "default name length")
        name = r.read(22, min(name_len, max(size - 22, 0)))
        header_end = 22 + name_len
        need(header_end <= dir_offset <= size, "directory offset")
        need(count * 24 <= size - dir_offset, "entry count")
        crc.feed(struct.pack("<III", dir_offset, count, name_len) + name)
        crc.feed(r.read(header_end, dir_offset - header_end))

        records = []
        pos = dir_offset
        for _ in range(count if strict else min(count, 10000)):
            rec_size = u32(r.read(pos, 4))
            need(rec_size is not None and 24 <= rec_size <= size - pos, "record size")
            if rec_size is None:
                break
            rec_name_len = u32(r.read(pos + 4, 4))
            need(rec_name_len is not None and rec_name_len <= rec_size - 24, "record name length")
            if rec_name_len is None:
                break
            rec_name = r.read(pos + 8, min(rec_name_len, max(size - pos - 8, 0)))
            offset = i64(r.read(pos + 8 + rec_name_len, 8))
            length = i64(r.read(pos + 16 + rec_name_len, 8))
            need(offset is not None and length is not None, "short record")
            if offset is None or length is None:
                break
            crc.feed(struct.pack("<II", rec_size, rec_name_len) + rec_name + struct.pack("<qq", offset, length))
            fixed = 24 + rec_name_len
            crc.feed(r.read(pos + fixed, rec_size - fixed))
            records.append((rec_name.decode("utf-8", "replace"), offset, length))
            pos += max(rec_size, fixed)
        dir_end = pos

        data_end = dir_end
        for rec_name, offset, length in records:
            need(offset >= dir_end and length >= 0 and offset + length <= size, "entry range")
            data_end = max(data_end, offset + length)
        for rec_name, offset, length in records:
            crc.feed(r.read(offset, min(max(length, 0), CHECKED)))
        need(stored == crc.value(), "checksum")
        return {
            "default": name.decode("utf-8", "replace"),
            "entries": records,
            "data_end": data_end,
            "size": size,
            "checksum": crc.value(),
        }


def extract(path, folder):
    package = parse(path, strict=True)
    os.makedirs(folder, exist_ok=True)
    print("default", package["default"])
    with open(path, "rb") as f:
        r = ScrambledReader(f, package["data_end"])
        for name, offset, length in package["entries"]:
            target = os.path.join(folder, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "wb") as out:
                done = 0
                while done < length:
                    piece = r.read(offset + done, min(length - done, 1 << 20))
                    if not piece:
                        raise Refused("short entry")
                    out.write(piece)
                    done += len(piece)
            print("entry", name, offset, length)
        f.seek(package["data_end"])
        with open(os.path.join(folder, "settings.block"), "wb") as out:
            out.write(f.read())


# ---- writing ----


def write_package(path, default, entries, settings=b"", gap=b"", header=None, fix_checksum=True,
                  truncate=None):
    """Writes a package. entries: dicts with "name" and "data" (bytes), optionally "size" (a
    larger logical size; the rest is a hole of the sparse file), "at" (an absolute offset instead
    of back to back), "pad" (record bytes after the fields) and "fields" (stored record numbers
    that replace the true ones: record_size, name_len, offset, size). header: stored numbers
    that replace the true ones (dir_offset, count, name_len, checksum_xor). The checksum is the
    one an unchecking reader computes from the stored numbers."""
    header = header or {}
    name = default.encode()
    dir_offset = 22 + len(name) + len(gap)
    records = []
    pos = dir_offset
    for e in entries:
        rec_name = e["name"].encode()
        records.append(rec_name)
        pos += 24 + len(rec_name) + len(e.get("pad", b""))
    dir_end = pos
    placed = []
    offset = dir_end
    for e in entries:
        at = e.get("at", offset)
        length = e.get("size", len(e["data"]))
        placed.append((at, length))
        offset = at + length
    data_end = max([dir_end] + [a + n for a, n in placed])

    pieces = []  # (absolute offset, plain bytes)
    stored_name_len = header.get("name_len", len(name))
    pieces.append((0, MAGIC + b"\0\0" + struct.pack("<IIII", header.get("dir_offset", dir_offset), 0,
                                                    header.get("count", len(entries)), stored_name_len) + name + gap))
    pos = dir_offset
    for e, rec_name, (at, length) in zip(entries, records, placed):
        pad = e.get("pad", b"")
        f = e.get("fields", {})
        rec = struct.pack("<II", f.get("record_size", 24 + len(rec_name) + len(pad)), f.get("name_len", len(rec_name)))
        rec += rec_name + struct.pack("<qq", f.get("offset", at), f.get("size", length)) + pad
        pieces.append((pos, rec))
        pos += len(rec)
    for e, (at, length) in zip(entries, placed):
        pieces.append((at, e["data"]))
        if length > len(e["data"]) and e.get("tail"):
            pieces.append((at + length - len(e["tail"]), e["tail"]))

    total = truncate if truncate is not None else data_end + len(settings)
    with open(path, "wb") as out:
        out.truncate(total)
        for at, plain in pieces:
            if at < total:
                out.seek(at)
                out.write(scramble(plain, at, SCRAMBLE_START, data_end)[: total - at])
        if truncate is None:
            out.seek(data_end)
            out.write(settings)
    if fix_checksum:
        value = parse(path, strict=False)["checksum"] ^ header.get("checksum_xor", 0)
        with open(path, "r+b") as out:
            out.seek(10)
            out.write(scramble(struct.pack("<I", value), 10, SCRAMBLE_START, data_end))


def pattern(n, seed):
    return bytes((i * 31 + seed * 7 + (i >> 8)) & 0xFF for i in range(n))


GIB = 1 << 30
MOVIE = {"name": "movie.zdq", "data": pattern(5000, 1)}
INFO = {"name": "sub/info.txt", "data": b"frame rate 50\n" * 20}


def entries(*changes):
    """The two entries of the base package, with the given dicts merged into each in turn."""
    result = [dict(MOVIE), dict(INFO)]
    for e, change in zip(result, changes):
        e.update(change)
    return result


# Each case: the keyword arguments of write_package (beside the path), and whether a reader must
# serve the entries.
CASES = {
    "accept-plain": (dict(entries=entries(), settings=b"<workspace/>"), True),
    "accept-gap": (dict(entries=entries(), gap=b"reserved", settings=b"<w/>"), True),
    "accept-padded-record": (dict(entries=entries({"pad": b"\1\2\3\4\5"}), settings=b"<w/>"), True),
    "accept-no-settings": (dict(entries=entries()), True),
    "accept-no-entries": (dict(entries=[], settings=b"<only a workspace/>"), True),
    "accept-apart": (dict(entries=entries({}, {"at": 9000}), settings=b"<w/>"), True),
    "accept-sparse-past-4gib": (dict(entries=[
        {"name": "big.zdq", "data": pattern(6000, 2), "size": 5 * GIB + 123, "tail": b"end of the big file"},
        {"name": "tail.txt", "data": b"an entry that lies past 4 GiB\n"}], settings=b"<w/>"), True),
    "refuse-checksum": (dict(entries=entries(), header={"checksum_xor": 1}), False),
    "refuse-truncated-directory": (dict(entries=entries(), truncate=60), False),
    "refuse-truncated-contents": (dict(entries=entries(), truncate=3000), False),
    "refuse-dir-offset-past-end": (dict(entries=entries(), header={"dir_offset": 0x7FFFFFF0}), False),
    "refuse-dir-offset-in-header": (dict(entries=entries(), header={"dir_offset": 12}), False),
    "refuse-huge-count": (dict(entries=entries(), header={"count": 0xFFFFFFFF}), False),
    "refuse-count-past-directory": (dict(entries=entries(), header={"count": 3}), False),
    "refuse-huge-default-name": (dict(entries=entries(), header={"name_len": 0xFFFFFFF0}), False),
    "refuse-huge-record-name": (dict(entries=entries({"fields": {"name_len": 0xFFFFFFFF}})), False),
    "refuse-short-record": (dict(entries=entries({"fields": {"record_size": 20}})), False),
    "refuse-record-name-past-record": (dict(entries=entries({"fields": {"record_size": 30}})), False),
    "refuse-huge-record": (dict(entries=entries({}, {"fields": {"record_size": 0xFFFFFFFF}})), False),
    "refuse-offset-past-end": (dict(entries=entries({"fields": {"offset": 1 << 40}})), False),
    "refuse-size-past-end": (dict(entries=entries({}, {"fields": {"size": 100000}})), False),
    "refuse-size-overflow": (dict(entries=entries({"fields": {"size": (1 << 63) - 1}})), False),
    "refuse-offset-overflow": (dict(entries=entries({"fields": {"offset": (1 << 63) - 100, "size": 200}})), False),
    "refuse-negative-size": (dict(entries=entries({"fields": {"size": -1}})), False),
    "refuse-negative-offset": (dict(entries=entries({"fields": {"offset": -4096}})), False),
    "refuse-overlaps-header": (dict(entries=entries({"fields": {"offset": 0}})), False),
    "refuse-overlaps-directory": (dict(entries=entries({}, {"fields": {"offset": 40}})), False),
}


def craft(folder, case):
    kwargs, served = CASES[case]
    write_package(os.path.join(folder, case + ".qmt"), "movie.zdq" if kwargs["entries"] else "", **kwargs)
    if served:
        for e in kwargs["entries"]:
            size = e.get("size", len(e["data"]))
            print("entry", e["name"], size, e["data"][:32].hex() + "/" + e.get("tail", e["data"][-16:]).hex())
        print("settings", kwargs.get("settings", b"").hex() or "-")


def main(argv):
    if len(argv) == 4 and argv[1] == "extract":
        try:
            extract(argv[2], argv[3])
        except Refused as why:
            print("refused:", why)
            return 1
        return 0
    if len(argv) == 4 and argv[1] == "craft" and argv[3] in CASES:
        craft(argv[2], argv[3])
        return 0
    if len(argv) >= 2 and argv[1] == "crc":
        import crcmod.predefined

        crc32c = crcmod.predefined.mkPredefinedCrcFun("crc-32c")
        for text in argv[2:]:
            print("%08x" % crc32c(bytes.fromhex(text)))
        return 0
    if len(argv) == 2 and argv[1] == "cases":
        for case, (_, served) in CASES.items():
            print(case, "accept" if served else "refuse")
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
