#!/usr/bin/env python3
"""Writes the one-line operation bodies of the resource-tree back-end from a node table.

generate_nodes.py ROOT                      writes sdk/kdw/src/rtree/Nodes.gen.cpp from rtree_nodes.tsv
generate_nodes.py ROOT --check              fails when the checked-in file differs
generate_nodes.py ROOT --table T --out F --free NAMESPACE [--check]
                                            writes the rows of T as free functions taking the object
                                            first, in NAMESPACE (the tests' rows)
"""
import argparse
import os
import shutil
import subprocess
import sys

SCALARS = {"bool": "bool", "u8": "unsigned char", "i8": "signed char", "u16": "unsigned short",
           "i16": "short", "u32": "unsigned int", "i32": "int", "f32": "float", "f64": "double"}
KINDS = set(SCALARS) | {"text", "enum", "command"}
# A group row lists its nodes and their kinds separated by ";": the operation's values in order, a
# setter's "command" nodes taking none.
GROUP = ";"


def read_ops(root):
    ops = {}
    with open(os.path.join(root, "sdk/kdw/ops/kdw_ops.tsv"), encoding="utf-8") as table:
        for line in table:
            if line.startswith("#") or not line.strip():
                continue
            f = line.rstrip("\n").split("\t")
            params = []
            for p in (f[7] if len(f) > 7 else "").split(";"):
                p = p.strip()
                if p:
                    t, name = p.rsplit(" ", 1)
                    params.append((t.strip(), name))
            ops[f[1]] = {"params": params, "rtree": f[6]}
    return ops


def read_rows(path):
    rows = []
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            if line.startswith("#") or not line.strip():
                continue
            f = line.rstrip("\n").split("\t")
            if len(f) != 9:
                sys.exit(f"{path}:{number}: nine columns expected")
            row = dict(zip(("op", "path", "kind", "cache", "enum", "slow", "notify", "node", "fallback"), f))
            kinds = row["kind"].split(GROUP)
            if any(k not in KINDS for k in kinds) or len(kinds) != len(row["path"].split(GROUP)):
                sys.exit(f"{path}:{number}: unknown kind {row['kind']}, or not one kind per node")
            if row["notify"] not in ("0", "1") or not row["slow"].isdigit():
                sys.exit(f"{path}:{number}: notify is 0 or 1, slow a number")
            row["where"] = f"{path}:{number}"
            rows.append(row)
    return rows


def is_getter(op):
    """Getters read: Get..., Is... and the manufacturing MfgGet..."""
    return op.startswith(("Get", "Is", "MfgGet"))


def entry(row):
    cache = row["cache"]
    if cache in ("-", "refuse"):
        return None
    if row["kind"] == "command":
        sys.exit(f"{row['where']}: a command has no cache entry")
    return cache


def group_body(row, params):
    """A group row: its nodes read, or written with the notify flag, in order (ReadNodes, WriteNodes)."""
    getter = is_getter(row["op"])
    if row["cache"] != "-" or row["enum"] != "-" or row["slow"] != "0" or row["node"] != "-":
        sys.exit(f"{row['where']}: a group has no cache, enumeration, time-out or optional node")
    nodes = list(zip(row["path"].split(GROUP), row["kind"].split(GROUP)))
    values = [(t, n) for t, n in params]
    fields = []
    for path, kind in nodes:
        if kind == "command":
            if getter:
                sys.exit(f"{row['where']}: a getter's group has no command")
            fields.append(f'kdw::rtree::TField<bool>{{"{path}", &command}}')
            continue
        if kind not in SCALARS or not values:
            sys.exit(f"{row['where']}: a group's nodes are scalars, one per value")
        ptype, name = values.pop(0)
        if ptype.rstrip("*").strip() != SCALARS[kind]:
            sys.exit(f"{row['where']}: kind {kind} but the value {name} is {ptype}")
        ref = name if getter else f"&{name}"
        fields.append(f'kdw::rtree::TField<{SCALARS[kind]}>{{"{path}", {ref}}}')
    if values:
        sys.exit(f"{row['where']}: values without a node")
    notify = "true" if row["notify"] == "1" else "false"
    head = "bool command = true; " if "&command" in " ".join(fields) else ""
    if getter:
        return head + "return kdw::rtree::ReadNodes(c, " + ", ".join(fields) + ");"
    return head + f"return kdw::rtree::WriteNodes(c, {notify}, " + ", ".join(fields) + ");"


def body(row, params):
    """The expression the operation returns, inside Locked([&](auto& c, auto& k) {...})."""
    if GROUP in row["kind"]:
        return group_body(row, params)
    names = [n for _, n in params]
    preset = "preset" in names and "pn" in row["path"]
    path = '"' + row["path"] + '"'
    notify = "true" if row["notify"] == "1" else "false"
    e = entry(row)
    getter = is_getter(row["op"])
    kind = row["kind"]
    if kind == "command":
        if len(params) != (1 if preset else 0):
            sys.exit(f"{row['where']}: a command takes no value")
        call = None
    elif getter:
        value = names[-1] if kind != "text" else None
    else:
        value = names[-1]
    # A per-preset path is built by WithPresetPath around the rule (presets above 3 refused where
    # asked).
    pre = []
    refuse = preset and (row["cache"] == "refuse" or (e or "").startswith("preset."))
    if preset:
        path = "path"
    if e is None:
        ref = "nullptr"
    elif e.startswith("preset."):
        if not preset:
            sys.exit(f"{row['where']}: a per-preset entry needs a per-preset path")
        ref = f"&k.presets[preset].{e[len('preset.'):]}"
    else:
        ref = f"&k.{e}"
    if row["node"] != "-":
        if not getter:
            sys.exit(f"{row['where']}: an optional node only for getters")
        # A valid entry answers before the node is looked for; the fallback is not stored.
        if e is not None and not e.startswith("preset.") and kind != "text":
            pre.append(f'if (c.cacheEnabled && {ref[1:]}.valid) {{ *{value} = {ref[1:]}.value; return 0u; }}')
        pre.append(f'if (const int v = c.api.verify(c.tree, "{row["node"]}"); v != reserrOk) {{ '
                   f'if (v != reserrPathNotFound) return kdw::rtree::Code(v); *{value} = {row["fallback"]}; return 0u; }}')
    if kind == "command":
        call = f"kdw::rtree::Command(c, {path}, {notify})"
    elif kind == "text":
        if getter:
            call = f"kdw::rtree::ReadText(c, {path}, {ref}, {names[-2]}, {names[-1]})"
        else:
            call = f"kdw::rtree::WriteText(c, {path}, {ref}, {value}, {notify})"
    elif kind == "enum":
        if row["enum"] == "-":
            sys.exit(f"{row['where']}: an enumerated value names its enumeration")
        # Without an entry the value's width is named, as nullptr gives none.
        width = "" if e else "<" + dict((n, ty) for ty, n in params)[value].rstrip("*").strip() + ">"
        if getter:
            call = f"kdw::rtree::EnumRead{width}(c, {path}, kdw{row['enum']}Enum, {ref}, {value})"
        else:
            call = f"kdw::rtree::EnumWrite{width}(c, {path}, kdw{row['enum']}Text, {ref}, {value}, {notify})"
    else:
        t = SCALARS[kind]
        ptype = dict((n, ty) for ty, n in params)[value]
        if ptype.rstrip("*").strip() != t:
            sys.exit(f"{row['where']}: kind {kind} but the operation's value is {ptype}")
        if getter:
            call = f"kdw::rtree::Read<{t}>(c, {path}, {ref}, {value})"
        else:
            call = f"kdw::rtree::Write<{t}>(c, {path}, {ref}, {value}, {notify})"
    if row["slow"] != "0":
        if getter:
            sys.exit(f"{row['where']}: only writes are slow")
        call = f"kdw::rtree::SlowWrite(c, {row['slow']}, [&] {{ return {call}; }})"
    if preset:
        tmpl = '"' + row["path"] + '"'
        call = (f"kdw::rtree::WithPresetPath({tmpl}, preset, {'true' if refuse else 'false'}, "
                f"[&](const char* path) {{ return {call}; }})")
    return " ".join(pre + [f"return {call};"])


def render(rows, ops, free):
    out = ["// Generated by sdk/kdw/src/rtree/generate_nodes.py from its node table: edit the table, not this file.",
           "// Each operation is one rule of Rules.h over one node, under the object's lock."]
    out.append('#include "KDWSDKRTree.h"' if not free else '#include "rtree/KDWSDKRTree.h"')
    out.append('#include "kdw/kdwEnums.h"')
    out.append("")
    if free:
        out.append(f"namespace {free} {{")
        out.append("")
    for row in rows:
        op = ops.get(row["op"])
        if op is None:
            sys.exit(f"{row['where']}: {row['op']} is not an operation")
        if not free and op["rtree"] != "built":
            sys.exit(f"{row['where']}: {row['op']} must be marked built for rtree in kdw_ops.tsv")
        params = op["params"]
        args = ", ".join(f"{t} {n}" for t, n in params)
        if free:
            head = f"std::uint32_t {row['op']}(CKDWSDKRTree& sdk" + (", " + args if args else "") + ")"
            lock = "sdk.Locked"
        else:
            head = f"std::uint32_t CKDWSDKRTree::{row['op']}({args})"
            lock = "Locked"
        out.append(head + " {")
        out.append(f"    return {lock}([&](const kdw::rtree::SContext& c, kdw::rtree::SSettingsCache& k) -> std::uint32_t {{")
        text = body(row, params)
        if "&k." not in text:
            out.append("        (void)k;")
        out.append(f"        {text}")
        out.append("    });")
        out.append("}")
        out.append("")
    if free:
        out.append(f"}} // namespace {free}")
    return "\n".join(out).rstrip("\n") + "\n"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--table")
    parser.add_argument("--out")
    parser.add_argument("--free")
    a = parser.parse_args()
    here = "sdk/kdw/src/rtree"
    table = a.table or os.path.join(a.root, here, "rtree_nodes.tsv")
    out = a.out or os.path.join(a.root, here, "Nodes.gen.cpp")
    fmt = os.environ.get("CLANG_FORMAT", "clang-format-14")
    if shutil.which(fmt) is None:
        print("clang-format-14 is missing")
        sys.exit(77 if a.check else 2)
    # Laid out like the rest of the tree, so that the format check passes over the output too.
    text = subprocess.run([fmt, f"--style=file:{os.path.join(a.root, '.clang-format')}", "--assume-filename=x.cpp"],
                          input=render(read_rows(table), read_ops(a.root), a.free), capture_output=True,
                          text=True, check=True).stdout
    if a.check:
        with open(out, encoding="utf-8") as f:
            if f.read() != text:
                sys.exit(f"{out} is out of date: run generate_nodes.py")
        return
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
