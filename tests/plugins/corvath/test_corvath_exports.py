#!/usr/bin/env python3
"""What the Corvath plug-in shows: exactly its entry, the archive's two symbols and the controller
interface's class (its vtable, type information and destructors), as `nm -D` lists them.

    test_corvath_exports.py <plug-in>
"""
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support", "python"))
import skips  # noqa: E402

EXACT = {"tyxInitPlugin", "tyx_cam_corvath_data_zip", "tyx_cam_corvath_data_zip_len"}
INTERFACE = {
    "vtable for tyx::cam::ICorvathController",
    "typeinfo for tyx::cam::ICorvathController",
    "typeinfo name for tyx::cam::ICorvathController",
}
DESTRUCTOR = "tyx::cam::ICorvathController::~ICorvathController()"


def main(plugin):
    if shutil.which("nm") is None:
        return skips.status("nm is missing")
    listing = subprocess.run(["nm", "-DC", "--defined-only", plugin], capture_output=True, text=True, check=True)
    names = {re.split(r"\s+", line.strip(), maxsplit=2)[2] for line in listing.stdout.splitlines() if line.strip()}
    names -= {"_edata", "_end", "__bss_start"}
    failures = []
    for name in sorted(EXACT | INTERFACE):
        if name not in names:
            failures.append(f"missing {name}")
    for name in sorted(names - EXACT - INTERFACE - {DESTRUCTOR}):
        failures.append(f"shows {name}")
    if DESTRUCTOR not in names:
        failures.append(f"missing {DESTRUCTOR}")
    data = subprocess.run(["nm", "-D", "--defined-only", plugin], capture_output=True, text=True, check=True).stdout
    kinds = {line.split()[2]: line.split()[1] for line in data.splitlines() if len(line.split()) == 3}
    for symbol in ("tyx_cam_corvath_data_zip", "tyx_cam_corvath_data_zip_len"):
        if kinds.get(symbol) != "R":
            failures.append(f"{symbol} is of kind {kinds.get(symbol)}, not read-only data")
    if kinds.get("tyxInitPlugin") != "T":
        failures.append("tyxInitPlugin is no function")
    for failure in failures:
        print("FAIL", failure)
    print(f"{len(names)} names: {'ok' if not failures else 'failed'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
