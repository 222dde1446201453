#!/usr/bin/env python3
"""Writes a resource-tree database (docs/formats/restree-database.md) from a node list.

    restree_db.py NODES.tsv OUTPUT.resdb [--errors ERRORS.tsv] [--overlay OVERLAY.tsv]...
                  [--files FILES.tsv]...

The node list holds one node a line in the form of the test-tree node tables
(docs/formats/restree-tree-fixture.md), as tab-separated columns after a header line:

    path  type  value  readOnly  hintHex  limitKind  minimum  maximum  allowed

type is one of bool, int32, double, ascii, entry, unicode; readOnly and hintHex are 0 or 1;
limitKind is empty (no limits), int32, double or ascii; minimum and maximum bound the two range
kinds; allowed lists the texts of an ascii limit, separated by "|". Lines starting with "#" and
empty lines are comments. Parents that are not listed yet are added as entries (readable, not
writable) before their first child, and children are listed in the order of the file.

An overlay is a node list of the same form laid over NODES.tsv, in the order given: a row whose
path NODES.tsv (or an earlier overlay) lists replaces that row where it stands, any other row is
added at the end. Related trees (the models of one camera family) are one list and small overlays.

The optional error list holds "code<TAB>text" lines: the camera's own error texts.

A file list fills the camera file system (the files table): tab-separated columns "path" and
"source" after a header line naming them. path is absolute ("/flashfs/system/cal/manifest.xml");
an empty source makes a directory, any other names the file, relative to the list's folder, whose
bytes the camera file holds. Missing directories on the way are made. Later lists lay their rows
over earlier ones as overlays do: a path listed already is replaced, any other is added. Every
entry carries the time FILE_TIME, so that a build writes the same image each time.

A value that does not parse as its type, lies outside its limits or is not among its allowed
texts, a path listed twice, a malformed line and a line that is not UTF-8 text stop the script
with a message naming the line, and nothing is written. The output replaces OUTPUT only once it is complete.
"""
import os
import sqlite3
import sys

# The library's own schema, read from its source (the kSchema text of restree/src/DatabaseTree.cpp),
# so that the library opens the file as one of its own and the two never drift apart.
SCHEMA_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "restree", "src", "DatabaseTree.cpp")


def library_schema():
    with open(SCHEMA_SOURCE, encoding="utf-8") as source:
        text = source.read()
    start = text.find('kSchema = R"sql(')
    end = text.find(')sql"', start)
    if start < 0 or end < 0:
        raise NodeError(f"{SCHEMA_SOURCE} holds no schema text")
    return text[start + len('kSchema = R"sql(') : end]


TYPES = {"bool": 1, "int32": 2, "double": 3, "ascii": 4, "entry": 5, "unicode": 7}
LIMITS = {"": 0, "int32": 1, "double": 2, "ascii": 3}
COLUMNS = ["path", "type", "value", "readOnly", "hintHex", "limitKind", "minimum", "maximum", "allowed"]
FILE_COLUMNS = ["path", "source"]
# The time of every camera file and directory: 2026-01-01 00:00:00 UTC, in seconds since 1970.
FILE_TIME = 1767225600
ATTRIBUTE_DIRECTORY = 0x10


class NodeError(Exception):
    pass


def parse_value(kind, text):
    """The stored value of a node of type kind (a TYPES code) from its text."""
    if kind == TYPES["bool"]:
        if text not in ("true", "false"):
            raise NodeError(f"bool value {text!r} is neither true nor false")
        return 1 if text == "true" else 0
    if kind == TYPES["int32"]:
        try:
            number = int(text, 10)
        except ValueError:
            raise NodeError(f"int32 value {text!r} is no decimal integer") from None
        if not -(2**31) <= number <= 2**32 - 1:
            raise NodeError(f"int32 value {text!r} is out of range")
        # A u32 above the int32 range is kept as its two's-complement int32.
        return number - 2**32 if number > 2**31 - 1 else number
    if kind == TYPES["double"]:
        try:
            return float(text)
        except ValueError:
            raise NodeError(f"double value {text!r} is no number") from None
    if kind in (TYPES["ascii"], TYPES["unicode"]):
        return text
    return None


def parent_of(path):
    cut = path.rfind(".")
    return "." if cut <= 0 else path[:cut]


def text_lines(file):
    """(number, line) of each line of a UTF-8 text file, without its line end. A byte that is not
    UTF-8 reads as an escape (U+DC80 to U+DCFF) rather than stopping the whole read, so that it
    is reported with the line and column that hold it."""
    with open(file, encoding="utf-8", errors="surrogateescape") as lines:
        for number, line in enumerate(lines, 1):
            for column, char in enumerate(line, 1):
                if "\udc80" <= char <= "\udcff":
                    byte = ord(char) - 0xDC00
                    raise NodeError(f"{file}:{number}: byte 0x{byte:02X} in column {column} is not UTF-8")
            yield number, line.rstrip("\n")


def read_table(file, columns):
    """(fields, "file:line") of each row of a tab-separated list whose header names columns."""
    header = None
    for number, line in text_lines(file):
        if not line or line.startswith("#"):
            continue
        fields = line.split("\t")
        where = f"{file}:{number}"
        if header is None:
            if fields != columns:
                raise NodeError(f"{where}: the header must name the columns {' '.join(columns)}")
            header = fields
            continue
        if len(fields) != len(columns):
            raise NodeError(f"{where}: {len(fields)} columns, {len(columns)} expected")
        yield fields, where


def read_nodes(file):
    """The rows of the node list, each a dict of the columns, with its line number."""
    nodes = []
    for fields, where in read_table(file, COLUMNS):
        row = dict(zip(COLUMNS, fields))
        row["line"] = where
        nodes.append(row)
    return nodes


def node_record(row):
    """(path, parent, type, readable, writable, hintHex, value, limitKind, min, max, allowed)."""
    path = row["path"]
    if not path.startswith(".") or path == "." or ".." in path or path.endswith("."):
        raise NodeError(f"path {path!r} is no absolute dotted node path")
    if row["type"] not in TYPES:
        raise NodeError(f"type {row['type']!r} is none of {', '.join(TYPES)}")
    kind = TYPES[row["type"]]
    if row["limitKind"] not in LIMITS:
        raise NodeError(f"limit kind {row['limitKind']!r} is none of int32, double, ascii")
    limit = LIMITS[row["limitKind"]]
    for flag in ("readOnly", "hintHex"):
        if row[flag] not in ("0", "1"):
            raise NodeError(f"{flag} {row[flag]!r} is neither 0 nor 1")
    value = parse_value(kind, row["value"])
    low = high = allowed = None
    if limit in (1, 2):
        parse = int if limit == 1 else float
        try:
            low, high = parse(row["minimum"]), parse(row["maximum"])
        except ValueError:
            raise NodeError(f"limits {row['minimum']!r} .. {row['maximum']!r} do not parse") from None
        if kind in (TYPES["int32"], TYPES["double"]) and not low <= value <= high:
            raise NodeError(f"value {row['value']} lies outside {low} .. {high}")
    elif limit == 3:
        texts = row["allowed"].split("|")
        if kind in (TYPES["ascii"], TYPES["unicode"]) and value not in texts:
            raise NodeError(f"value {value!r} is not among the allowed texts {texts}")
        allowed = "\n".join(texts)
    return (path, parent_of(path), kind, 1, 0 if row["readOnly"] == "1" else 1, int(row["hintHex"]), value, limit,
            low, high, allowed)


def read_errors(file):
    errors = []
    for number, line in text_lines(file):
        if not line or line.startswith("#"):
            continue
        code, sep, text = line.partition("\t")
        if not sep or not code.lstrip("-").isdigit():
            raise NodeError(f"{file}:{number}: expected code<TAB>text")
        errors.append((int(code), text))
    return errors


def overlaid(nodes_file, overlays):
    """The rows of the node list with each overlay's rows laid over them."""
    rows = read_nodes(nodes_file)
    for overlay in overlays:
        at = {row["path"]: index for index, row in enumerate(rows)}
        listed = set()
        for row in read_nodes(overlay):
            if row["path"] in listed:
                raise NodeError(f"{row['line']}: {row['path']} is listed twice")
            listed.add(row["path"])
            if row["path"] in at:
                rows[at[row["path"]]] = row
            else:
                at[row["path"]] = len(rows)
                rows.append(row)
    return rows


def read_file_list(file):
    """The rows of a file list: (path, source file or None for a directory, line)."""
    rows = []
    folder = os.path.dirname(os.path.abspath(file))
    for (path, source), where in read_table(file, FILE_COLUMNS):
        parts = path.split("/")
        if not path.startswith("/") or path == "/" or any(p in ("", ".", "..") for p in parts[1:]):
            raise NodeError(f"{where}: {path!r} is no absolute file path")
        rows.append((path, os.path.join(folder, source) if source else None, where))
    return rows


def file_parent(path):
    cut = path.rfind("/")
    return "/" if cut == 0 else path[:cut]


def file_records(file_lists):
    """(path, parent, isDir, attribute, time, data) of every listed file and directory, parents
    first, in the order of the lists."""
    listed = {}
    for file_list in file_lists:
        seen = set()
        for path, source, where in read_file_list(file_list):
            if path in seen:
                raise NodeError(f"{where}: {path} is listed twice")
            seen.add(path)
            if source is None:
                data = None
            else:
                try:
                    with open(source, "rb") as content:
                        data = content.read()
                except OSError as error:
                    raise NodeError(f"{where}: {error}") from None
            listed[path] = (data, where)
    records = []
    made = {"/": True}
    for path, (data, where) in listed.items():
        missing = []
        parent = file_parent(path)
        while parent not in made:
            missing.append(parent)
            parent = file_parent(parent)
        if not made[parent]:
            raise NodeError(f"{where}: {parent} is a file, not a directory")
        for directory in reversed(missing):
            if directory in listed and listed[directory][0] is not None:
                raise NodeError(f"{where}: {directory} is a file, not a directory")
            records.append((directory, file_parent(directory), 1, ATTRIBUTE_DIRECTORY, FILE_TIME, b""))
            made[directory] = True
        if path in made:
            if data is not None:
                raise NodeError(f"{where}: {path} holds files and cannot be one")
            continue
        is_dir = data is None
        records.append((path, file_parent(path), 1 if is_dir else 0, ATTRIBUTE_DIRECTORY if is_dir else 0,
                        FILE_TIME, b"" if is_dir else data))
        made[path] = is_dir
    return records


def write(nodes_file, output, errors_file=None, overlays=(), file_lists=()):
    records = []
    seen = {"."}
    for row in overlaid(nodes_file, overlays):
        try:
            record = node_record(row)
        except NodeError as error:
            raise NodeError(f"{row['line']}: {error}") from None
        if record[0] in seen:
            raise NodeError(f"{row['line']}: {record[0]} is listed twice")
        # Missing parents first, as entries.
        missing = []
        parent = record[1]
        while parent not in seen:
            missing.append(parent)
            parent = parent_of(parent)
        for path in reversed(missing):
            records.append((path, parent_of(path), TYPES["entry"], 1, 0, 0, None, 0, None, None, None))
            seen.add(path)
        records.append(record)
        seen.add(record[0])
    errors = read_errors(errors_file) if errors_file else []
    files = file_records(file_lists)

    partial = output + ".partial"
    if os.path.exists(partial):
        os.remove(partial)
    db = sqlite3.connect(partial)
    try:
        db.executescript(library_schema())
        db.executemany(
            "INSERT INTO nodes(path, parent, type, readable, writable, hintHex, value, limitKind, limitMin, "
            "limitMax, allowed) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            records,
        )
        db.executemany("INSERT INTO errors(code, text) VALUES(?, ?)", errors)
        db.executemany("INSERT INTO files(path, parent, isDir, attribute, time, data) VALUES(?, ?, ?, ?, ?, ?)",
                       files)
        db.commit()
        (check,) = db.execute("PRAGMA integrity_check").fetchone()
        if check != "ok":
            raise NodeError(f"the written database fails its integrity check: {check}")
    except BaseException:
        db.close()
        os.remove(partial)
        raise
    db.close()
    os.replace(partial, output)
    return len(records)


def main(argv):
    args = argv[1:]
    errors_file = None
    if "--errors" in args:
        at = args.index("--errors")
        if at + 1 >= len(args):
            print(__doc__, file=sys.stderr)
            return 2
        errors_file = args[at + 1]
        del args[at : at + 2]
    overlays = []
    file_lists = []
    for option, found in (("--overlay", overlays), ("--files", file_lists)):
        while option in args:
            at = args.index(option)
            if at + 1 >= len(args):
                print(__doc__, file=sys.stderr)
                return 2
            found.append(args[at + 1])
            del args[at : at + 2]
    if len(args) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        count = write(args[0], args[1], errors_file, overlays, file_lists)
    except (NodeError, OSError, sqlite3.Error) as error:
        print(f"restree_db.py: {error}", file=sys.stderr)
        return 1
    print(f"restree_db.py: {count} nodes written to {args[1]}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
