#!/usr/bin/python3
"""The Vexl controller against Debian's GigE Vision fake camera serving the Korrin description
(vexl.xml) on 127.0.0.1 of a network namespace of its own, over real GVCP through the GigE Vision
plug-in, which the probe loads from a folder that holds it alone.

arv-tool first writes the camera's identity and a full-sensor window; the probe connects the
controller (the device opened with "Control" 2) and selects window size 1; arv-tool then reads back
what the controller wrote while the probe still holds the device (closing it unlocks the
parameters): Mono14 and bit14bit at connection, 320 x 256 at (128, 128), and the parameters locked
again. Exits 77 when the tools are missing or no namespace can be made.

Usage: test_vexl_gev.py <GigE Vision plug-in> <probe> <vexl.xml>
"""
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support", "python"))
import fake_gv_camera  # noqa: E402

ADDRESS = "127.0.0.1"
SETUP = ["CameraSN=4711", "DeviceModelName=VURK Korrin", "Width=640", "Height=512", "OffsetX=0", "OffsetY=0",
         "TLParamsLocked=1", "SensorGainMode=HighGainMode", "PixelFormat=Mono8", "DigitalOutput=bit8bit"]
EXPECTED = {"Width": "320", "Height": "256", "OffsetX": "128", "OffsetY": "128", "TLParamsLocked": "1",
            "PixelFormat": "Mono14", "DigitalOutput": "bit14bit"}
PROBE_EXPECTED = {"open": "1", "connect": "1", "identity": "Korrin 4711", "serial": "4711", "window": "1",
                  "locked": "1", "index": "1", "calibrations": "Low,High", "ready": "1"}


def read_back(camera):
    values = {}
    for line in camera.tool("control", *EXPECTED, timeout=60).splitlines():
        m = re.match(r"^(\w+) = (\S+)", line.strip())
        if m:
            values[m.group(1)] = m.group(2)
    return values


def check(camera, plugin, probe, work):
    if camera.xml is None or "SensorGainMode" not in camera.xml:
        print("FAIL: the fake camera did not serve the Korrin description on %s" % ADDRESS)
        return 1
    camera.tool("control", *SETUP, timeout=60)
    folder = os.path.join(work, "lib")
    os.makedirs(folder)
    shutil.copy(plugin, os.path.join(folder, "libtyxcamGEV.so"))
    proc = subprocess.Popen([probe, folder, ADDRESS], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, env=dict(os.environ, HOME=work))
    lines = []
    for line in proc.stdout:  # ends at "ready", or when the probe exits
        lines.append(line)
        if line.startswith("ready "):
            break
    values = read_back(camera)
    rest, errors = proc.communicate("\n", timeout=60)
    print("probe:", "".join(lines) + rest, errors)
    if proc.returncode != 0:
        print("FAIL: the probe exited %d" % proc.returncode)
        return 1
    got = dict(line.rstrip("\n").split(" ", 1) for line in lines if " " in line)
    failures = 0
    for key, want in PROBE_EXPECTED.items():
        if got.get(key) != want:
            print("FAIL: the probe's %s is %r, not %r" % (key, got.get(key), want))
            failures += 1
    for name, want in EXPECTED.items():
        if values.get(name) != want:
            print("FAIL: arv-tool reads %s = %r, not %r" % (name, values.get(name), want))
            failures += 1
    if failures:
        return 1
    print("ok: connected over GVCP; arv-tool reads back %s" % ", ".join("%s=%s" % kv for kv in values.items()))
    return 0


def main(argv):
    if len(argv) != 4:
        print(__doc__)
        return 2
    plugin, probe, xml_path = argv[1:]
    return fake_gv_camera.run_in_work_folder(
        ADDRESS, "vexl-gev-", lambda camera, work: check(camera, plugin, probe, work), genicam=xml_path)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
