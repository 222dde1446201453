#!/usr/bin/env python3
"""The GenICam factory over a camera that is not a Kdw camera.

Starts the GigE Vision fake camera on 127.0.0.1 of a network namespace of its own, fetches its
GenICam XML and its first registers with arv-tool, loads both into the adapter through the probe
program, and expects the SDK to refuse the camera (it has no "Ready") with 0xFFFFFFFF and no
handle. Exits 77 when the tools are not installed.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support", "python"))
import fake_gv_camera  # noqa: E402

ADDRESS = "127.0.0.1"


def main():
    probe = os.path.join(os.environ.get("TYX_BIN_DIR", "."), "kdw_genicam_probe")
    return fake_gv_camera.run_in_work_folder(ADDRESS, "kdw-aravis-", lambda camera, work: check(camera, probe, work))


def check(camera, probe, work):
    xml = camera.xml
    if xml is None:
        print("FAIL: the fake camera did not answer on %s" % ADDRESS)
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
    answer = result.stdout.strip()
    if answer != "code 0xFFFFFFFF handle null":
        print("FAIL: expected the camera refused with no handle, got %r" % answer)
        return 1
    print("ok:", answer)
    return 0


if __name__ == "__main__":
    sys.exit(main())
