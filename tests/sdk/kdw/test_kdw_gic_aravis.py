#!/usr/bin/env python3
"""The GenICam back-end's window, limits, model and serial number over a real description.

Starts the GigE Vision fake camera on 127.0.0.1 of a network namespace of its own, fetches its
GenICam XML and its first registers with arv-tool, and has the probe put a back-end over both
(constructed directly, without Init, since the camera is no Kdw camera). Its answers must agree
with what arv-tool reports: the window is the offsets and size with one row less than Height, the
limits come from the minimum and increment of Width and Height and the sensor's size, and the model
and serial number come through their fall-back features (DeviceModelName, DeviceID on this camera).
Exits 77 when the tools are not installed.
"""
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support", "python"))
import fake_gv_camera  # noqa: E402

ADDRESS = "127.0.0.1"
FEATURES = ["OffsetX", "OffsetY", "Width", "Height", "SensorWidth", "SensorHeight", "DeviceModelName",
            "DeviceID", "CameraSerial", "DeviceSerialNumber", "CameraModel", "ImageHeight"]


def main():
    probe = os.path.join(os.environ.get("TYX_BIN_DIR", "."), "kdw_gic_identity_probe")
    return fake_gv_camera.run_in_work_folder(ADDRESS, "kdw-gic-aravis-", lambda camera, work: check(camera, probe, work))


def control(camera):
    """Each feature arv-tool knows: its value text and, for integers, its minimum."""
    known = {}
    for line in camera.tool("control", *FEATURES, timeout=60).splitlines():
        m = re.match(r"^(\w+) = (.*?)(?: min:(-?\d+) max:(-?\d+))?$", line.strip())
        if m:
            known[m.group(1)] = (m.group(2), int(m.group(3)) if m.group(3) else None)
    return known


def increments(xml):
    """The <Inc> of the Width and Height integers of the camera's own description."""
    root = ElementTree.fromstring(xml.encode())
    found = {}
    for node in root.iter():
        if node.tag.split("}")[-1] == "Integer" and node.get("Name") in ("Width", "Height"):
            inc = [c for c in node if c.tag.split("}")[-1] == "Inc"]
            found[node.get("Name")] = int(inc[0].text, 0) if inc else 1
    return found


def expected(known, inc):
    def number(name):
        return int(known[name][0], 0) & 0xFFFF

    serial = next(known[n][0] for n in ("CameraSerial", "DeviceSerialNumber", "DeviceID") if n in known)
    model = next(known[n][0] for n in ("CameraModel", "DeviceModelName") if n in known)
    return [
        "window 0x00000000 %d %d %d %d" % (number("OffsetX"), number("OffsetY"), number("Width"),
                                           (number("Height") - 1) & 0xFFFF),
        "limits 0x00000000 %d %d %d %d %d %d" % (known["Width"][1] & 0xFFFF, number("SensorWidth"),
                                                 (known["Height"][1] - 1) & 0xFFFF, number("SensorHeight"),
                                                 inc["Width"] & 0xFFFF, inc["Height"] & 0xFFFF),
        "model 0x00000000 %s" % model,
        "serial 0x00000000 %s" % serial,
    ]


def check(camera, probe, work):
    xml = camera.xml
    if xml is None:
        print("FAIL: the fake camera did not answer on %s" % ADDRESS)
        return 1
    known = control(camera)
    for name in ("OffsetX", "OffsetY", "Width", "Height", "SensorWidth", "SensorHeight"):
        if name not in known:
            print("FAIL: arv-tool does not report %s" % name)
            return 1
    if "ImageHeight" in known:
        print("FAIL: this check expects a camera whose size is Width and Height")
        return 1
    xml_path = os.path.join(work, "fake.xml")
    with open(xml_path, "w") as f:
        f.write(xml)
    dump_path = os.path.join(work, "registers.txt")
    camera.write_register_dump(dump_path)
    result = subprocess.run([probe, xml_path, dump_path], capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        print("FAIL: the probe did not run:", result.stderr.strip())
        return 1
    got = result.stdout.strip().splitlines()
    want = expected(known, increments(xml))
    if got != want:
        print("FAIL: the back-end and arv-tool disagree")
        for g, w in zip(got + [""] * len(want), want):
            print("  back-end %r\n  arv-tool %r" % (g, w))
        return 1
    for line in got:
        print("ok:", line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
