#!/usr/bin/env python3
"""The Kdw test camera's description read by an independent GenICam implementation.

Starts the GigE Vision fake camera on 127.0.0.1 serving the generated kdw-test-camera.xml. arv-tool
must list every catalogue feature under each of its names with the kind the catalogue gives it.
Values set with arv-tool on the camera are then read back through the SDK's C functions by the
probe, from a copy of the camera's registers behind the same description: the integration time of
preset 2 and the CameraLink header mode, and in a second run on board type 6 the same integration
time under its unprefixed name. The camera and the tool run in a network namespace of their own
(fake_gv_camera's own_network, as root), so that fake cameras of other tests on 127.0.0.1 never
answer. Exits 77 when the tools are not installed or the namespace cannot be made.

Usage: test_kdw_gic_test_camera.py <catalogue.tsv> <kdw-test-camera.xml> <probe>
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "support",
                                "python"))
import fake_gv_camera  # noqa: E402

ADDRESS = "127.0.0.1"
# arv-tool's kind of each catalogue kind.
KINDS = {"bool": "Boolean", "int": "Integer", "float": "Float", "string": "StringReg", "enum": "Enumeration",
         "command": "Command"}
# Features the description computes rather than holds: their kind differs from the catalogue's.
COMPUTED = {"MfgDeadRows": "IntSwissKnife"}
PRESET_TEXTS = ["PS0", "PS1", "PS2", "PS3", "PSX"]
# The Kdw registers, as the generator places them.
REGISTERS_START = 0x1000


def catalogue_names(path):
    """Every feature name of the catalogue with its expected arv-tool kind."""
    expected = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            name, kind, preset = line.rstrip("\n").split("\t")[:3]
            names = [name]
            if preset == "prefix":
                names += [t + name for t in PRESET_TEXTS]
            elif preset == "suffix":
                names += [name + t for t in PRESET_TEXTS]
            for n in names:
                expected[n] = COMPUTED.get(n, KINDS[kind])
    return expected


def listed_features(camera):
    listed = {}
    for line in camera.tool("features", timeout=60).splitlines():
        m = re.match(r"^\s*(\w+)\s*:\s*(?:\[\w+\] )?'([^']+)'", line)
        if m and m.group(1) != "EnumEntry":
            listed[m.group(2)] = m.group(1)
    return listed


def register_end(xml_path):
    ends = [int(a, 16) for a in re.findall(r"<Address>0x([0-9A-Fa-f]+)</Address>", open(xml_path).read())]
    return max(ends) + 64


def read_back(camera, probe, xml_path, work, name):
    dump = os.path.join(work, name)
    end = register_end(xml_path)
    camera.write_register_dump(dump, size=(end - REGISTERS_START + 3) // 4 * 4, start=REGISTERS_START)
    result = subprocess.run([probe, xml_path, dump], capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        print("FAIL: the probe failed: %s" % result.stderr.strip())
        return None
    return result.stdout.splitlines()


def check(camera, catalogue, xml_path, probe, work):
    if camera.xml is None:
        print("FAIL: the fake camera did not answer on %s" % ADDRESS)
        return 1
    failures = 0
    listed = listed_features(camera)
    for name, kind in sorted(catalogue_names(catalogue).items()):
        if listed.get(name) != kind:
            print("FAIL: arv-tool lists %s as %s, not %s" % (name, listed.get(name), kind))
            failures += 1

    runs = [
        ("board 0", ["PS2IntegrationTime=5.0", "CLHeaderOnly=true"],
         ["integration 0x00000000 5", "clheader 0x00000000 1"]),
        ("board 6", ["BoardType=Board6", "IntegrationTime=7.5", "CLHeaderOnly=false", "CLHeaderDisable=true"],
         ["integration 0x00000000 7.5", "clheader 0x00000000 2"]),
    ]
    for what, settings, expected in runs:
        camera.tool("control", *settings, timeout=60)
        got = read_back(camera, probe, xml_path, work, what.replace(" ", "-") + ".dump")
        if got != expected:
            print("FAIL: %s: the C functions read %s, not %s" % (what, got, expected))
            failures += 1
    if failures:
        return 1
    print("ok: %d features listed with their kinds; values set by arv-tool read back on boards 0 and 6" %
          len(catalogue_names(catalogue)))
    return 0


def main(argv):
    if len(argv) != 4:
        print(__doc__)
        return 2
    catalogue, xml_path, probe = argv[1:]
    return fake_gv_camera.run_in_work_folder(
        ADDRESS, "kdw-test-camera-", lambda camera, work: check(camera, catalogue, xml_path, probe, work),
        genicam=xml_path)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
