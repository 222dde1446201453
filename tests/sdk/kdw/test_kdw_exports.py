#!/usr/bin/env python3
"""The dynamic symbols libkdwSDK defines, as nm and c++filt show them, are exactly the generated
export list (sdk/kdw/ops/kdwSDK.exports): nothing of it is hidden, nothing else shows. Weak
definitions are the vague-linkage copies the compiler makes of what other libraries' headers define
inline (the type information of their interfaces): they are passed over when they belong to those
libraries (tyx::, std::), and fail the check otherwise.

    test_kdw_exports.py <libkdwSDK.so> <kdwSDK.exports>
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support", "python"))
import skips  # noqa: E402

LINKER_MARKERS = {"_edata", "_end", "__bss_start"}
WEAK = {"V", "W", "u", "v", "w"}
OUTSIDE = ("tyx::", "std::", "__gnu_cxx::")
DECORATIONS = ("typeinfo name for ", "typeinfo for ", "vtable for ", "guard variable for ")


def undecorated(name):
    for decoration in DECORATIONS:
        if name.startswith(decoration):
            return name[len(decoration):]
    return name


def main(argv):
    if shutil.which("nm") is None or shutil.which("c++filt") is None:
        return skips.status("nm or c++filt is missing")
    library, listing = argv[1], argv[2]
    nm = subprocess.run(["nm", "-D", "--defined-only", library], check=True, capture_output=True, text=True).stdout
    symbols = [line.split(" ", 2)[1:] for line in nm.splitlines() if line.count(" ") >= 2]
    demangled = subprocess.run(["c++filt"], input="\n".join(name for _, name in symbols) + "\n", check=True,
                               capture_output=True, text=True).stdout.splitlines()
    exported = set()
    for (kind, _), name in zip(symbols, demangled):
        if name in LINKER_MARKERS or (kind in WEAK and undecorated(name).startswith(OUTSIDE)):
            continue
        exported.add(name)
    with open(listing, encoding="utf-8") as f:
        wanted = {line.strip() for line in f if line.strip()}
    missing = sorted(wanted - exported)
    extra = sorted(exported - wanted)
    for name in missing:
        print(f"not exported: {name}")
    for name in extra:
        print(f"exported beyond the list: {name}")
    print(f"{len(exported)} symbols exported, {len(wanted)} listed")
    return 1 if missing or extra else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
