#!/usr/bin/python3
"""The control channel against Debian's fake GigE Vision camera on 127.0.0.1.

The camera serves a description archive made here with zipfile; the probe connects, downloads it,
holds control for 10 s against the camera's heartbeat timeout while a second controller is refused.
Exits 77 (skipped) without the fake camera.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

CAMERA = "arv-fake-gv-camera-0.8"


def main():
    if shutil.which(CAMERA) is None:
        print(f"SKIPPED: {CAMERA} is not installed")
        return 77
    probe = os.path.join(os.environ.get("TYX_BIN_DIR", ""), "gev_control_probe")
    with tempfile.TemporaryDirectory(prefix="tyx-gev-fake") as tmp:
        archive = os.path.join(tmp, "camera.zip")
        with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
            z.writestr("camera.xml", "<?xml version=\"1.0\"?>\n<RegisterDescription>" + "<!-- filler -->" * 200 +
                       "</RegisterDescription>\n")
        camera = subprocess.Popen([CAMERA, "-i", "127.0.0.1", "-g", archive], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        try:
            time.sleep(1.0)
            if camera.poll() is not None:
                print("SKIPPED: the fake camera did not start (port 3956 taken?)")
                return 77
            out = os.path.join(tmp, "downloaded")
            result = subprocess.run([probe, "127.0.0.1", out, "10"], capture_output=True, text=True, timeout=60)
            print(result.stdout, result.stderr)
            values = dict(line.split(" ", 1) for line in result.stdout.splitlines() if " " in line)
            failures = []

            def expect(condition, what):
                if not condition:
                    failures.append(what)

            expect(result.returncode == 0, f"probe exit {result.returncode}")
            expect(values.get("connect") == "1", "Connect failed")
            expect(values.get("ccp", "").startswith("1 "), "CCP unreadable")
            # This camera reads its heartbeat timeout register as 0: the heartbeat must then keep
            # its default period rather than spin, and still hold control (below).
            expect(values.get("heartbeat", "").startswith("1 "), "heartbeat timeout unreadable")
            expect(values.get("xml", "").startswith("1 "), f"DownloadXml: {values.get('xml')}")
            with open(archive, "rb") as a, open(out, "rb") as d:
                expect(a.read() == d.read(), "downloaded bytes differ from the served archive")
            expect(values.get("second") == "0", "a second controller took control")
            expect(values.get("held") == "1 2", f"control not held for 10 s: {values.get('held')}")
            expect(values.get("lost") == "0", "the heartbeat reported a lost link")
            if failures:
                print("FAILED: " + "; ".join(failures))
                return 1
        finally:
            camera.kill()
            camera.wait(timeout=10)
    print("PASSED")
    return 0


if __name__ == "__main__":
    sys.exit(main())
