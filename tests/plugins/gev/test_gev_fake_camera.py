#!/usr/bin/python3
"""The control channel against Debian's fake GigE Vision camera on 127.0.0.1 of a network
namespace of the test's own (the camera holds the fixed control port there).

First the camera serves a description archive made here with zipfile: the probe connects, reads
the privilege it has just been given back (control, 2) and the heartbeat timeout, downloads the
description byte for byte and holds control for 10 s against the camera's heartbeat timeout while
a second probe is refused. Then, with the camera's own description (which arv-tool can read),
arv-tool is refused as a second controller while the probe holds control. Exits 77 (skipped)
without the fake camera or without a network namespace.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support", "python"))
import netns  # noqa: E402
import skips  # noqa: E402

CAMERA = "arv-fake-gv-camera-0.8"
TOOL = "arv-tool-0.8"
PROBE = os.path.join(os.environ.get("TYX_BIN_DIR", ""), "gev_control_probe")
failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)


def hold(xml_out, seconds, during=None):
    """Runs the probe holding control for seconds; during() runs meanwhile. The probe's findings."""
    holder = subprocess.Popen([PROBE, "127.0.0.1", xml_out, str(seconds)], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True)
    early = []
    if during:
        # The probe holds control once it has reported the description's download.
        while True:
            line = netns.read_line(holder.stdout)
            if not line:
                break
            early.append(line)
            if line.startswith("xml "):
                during()
                break
    stdout, stderr = holder.communicate(timeout=60)
    stdout = "".join(early) + stdout
    print(stdout, stderr)
    expect(holder.returncode == 0, f"probe exit {holder.returncode}")
    return dict(line.split(" ", 1) for line in stdout.splitlines() if " " in line)


def with_camera(args, body):
    camera = subprocess.Popen([CAMERA, "-i", "127.0.0.1", *args], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    try:
        if not netns.wait_for_udp_port(3956, camera):
            print("FAILED: the fake camera did not bind its control port")
            sys.exit(1)
        body()
    finally:
        camera.kill()
        camera.wait(timeout=10)


def main():
    if shutil.which(CAMERA) is None:
        return skips.status(f"{CAMERA} is not installed")
    netns.isolate_or_skip()
    with tempfile.TemporaryDirectory(prefix="tyx-gev-fake") as tmp:
        archive = os.path.join(tmp, "camera.zip")
        with zipfile.ZipFile(archive, "w") as z:
            # Stored, not deflated: several thousand bytes, so the download takes many chunks.
            z.writestr("camera.xml", "<?xml version=\"1.0\"?>\n<RegisterDescription>" + "<!-- filler -->" * 200 +
                       "</RegisterDescription>\n", compress_type=zipfile.ZIP_STORED)
        out = os.path.join(tmp, "downloaded")

        def served_archive():
            values = hold(out, 10)
            expect(values.get("connect") == "1", "Connect failed")
            expect(values.get("pending") == "200", f"pending timeout {values.get('pending')}")
            expect(values.get("ccp") == "1 2", f"CCP right after Connect: {values.get('ccp')}, not control (2)")
            heartbeat = values.get("heartbeat", "").split()
            expect(len(heartbeat) == 2 and heartbeat[0] == "1" and int(heartbeat[1]) > 0,
                   f"heartbeat timeout: {values.get('heartbeat')}")
            expect(values.get("xml", "").startswith("1 "), f"DownloadXml: {values.get('xml')}")
            with open(archive, "rb") as a, open(out, "rb") as d:
                expect(a.read() == d.read(), "downloaded bytes differ from the served archive")
            expect(values.get("second") == "0", "a second controller took control")
            expect(values.get("held") == "1 2", f"control not held for 10 s: {values.get('held')}")
            expect(values.get("lost") == "0", "the heartbeat reported a lost link")

        with_camera(["-g", archive], served_archive)

        if shutil.which(TOOL):
            def other_controller():
                def tool():
                    other = subprocess.run([TOOL, "-a", "127.0.0.1", "control", "R[0x0A00]=2"], capture_output=True,
                                           text=True, timeout=30)
                    print(f"{TOOL}: {other.stdout}{other.stderr}")
                    expect("write error" in (other.stdout + other.stderr).lower(), f"{TOOL} was granted control")

                values = hold(os.path.join(tmp, "own.xml"), 6, tool)
                expect(values.get("held") == "1 2" and values.get("lost") == "0",
                       f"control lost to {TOOL}: {values}")

            with_camera([], other_controller)
    if failures:
        print("FAILED: " + "; ".join(failures))
        return 1
    print("PASSED")
    return 0


if __name__ == "__main__":
    sys.exit(main())
