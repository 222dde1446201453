#!/usr/bin/env python3
"""What the Osmira plug-in shows, as `nm -D` lists it: its entry, the archive's two symbols (read-only
data), the three handle functions and one C function per row of the C table of its public header
(each a function), and the controller interface's class (its vtable, type information and
destructors); nothing else.

    test_osmira_exports.py <plug-in> <OsmiraControllerC.h>
"""
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support", "python"))
import skips  # noqa: E402

HANDLE_FUNCTIONS = {
    "tyxcamosmiraIsOsmiraController",
    "tyxcamosmiraOsmiraController_FromController",
    "tyxcamosmiraOsmiraController_Free",
}
DATA = {"tyx_cam_osmira_data_zip", "tyx_cam_osmira_data_zip_len"}
INTERFACE = "tyx::cam::IOsmiraController"


def table_functions(header):
    """The operation functions the header's X-macro table declares, in its order."""
    text = open(header, encoding="utf-8").read()
    start = text.index("#define TYX_CAM_OSMIRA_CONTROLLER_C_FUNCTIONS(X)")
    end = text.index("\n\n", start)
    return ["tyxcamosmiraOsmiraController_" + name for name in re.findall(r"X\((\w+),", text[start:end])]


def main(plugin, header):
    if shutil.which("nm") is None:
        return skips.status("nm is missing")
    operations = table_functions(header)
    failures = []
    if len(operations) != 141 or len(set(operations)) != 141:
        failures.append(f"the table lists {len(operations)} functions ({len(set(operations))} names)")
    listing = subprocess.run(["nm", "-D", "--defined-only", plugin], capture_output=True, text=True, check=True)
    kinds = {}
    for line in listing.stdout.splitlines():
        parts = line.split()
        if len(parts) == 3:
            kinds[parts[2]] = parts[1]
    demangled = subprocess.run(["c++filt"], input="\n".join(kinds), capture_output=True, text=True, check=True)
    names = dict(zip(demangled.stdout.splitlines(), kinds.values()))
    for name in ["tyxInitPlugin", *sorted(HANDLE_FUNCTIONS), *operations]:
        if names.get(name) != "T":
            failures.append(f"{name} is of kind {names.get(name)}, not a function")
    for name in sorted(DATA):
        if names.get(name) != "R":
            failures.append(f"{name} is of kind {names.get(name)}, not read-only data")
    expected = {"tyxInitPlugin", *HANDLE_FUNCTIONS, *operations, *DATA}
    for name in sorted(names):
        if name in expected or name in {"_edata", "_end", "__bss_start"} or INTERFACE in name:
            continue
        failures.append(f"shows {name}")
    for failure in failures:
        print("FAIL", failure)
    print(f"{len(names)} names: {'ok' if not failures else 'failed'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
