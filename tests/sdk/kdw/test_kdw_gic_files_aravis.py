#!/usr/bin/env python3
"""The GenICam back-end's file-store operations over a camera that has no file access.

Starts the GigE Vision fake camera on 127.0.0.1 in a network namespace of its own, fetches its
GenICam XML and its first registers with arv-tool, and has the probe put a back-end over both
(constructed directly, without Init, since the camera is no Kdw camera). The description holds none
of the file-access or directory features, so every operation must answer the missing-feature code
0xFFFFFFFF at its first feature, the store selector, and reach no feature after it. Exits 77 when
the tools are not installed.
"""
import os
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support", "python"))
import fake_gv_camera  # noqa: E402

ADDRESS = "127.0.0.1"
MISSING = 0xFFFFFFFF
FILE_OPERATIONS = ["FileDelete", "FileDeleteFactory", "FileRename", "FileGetInfo", "FileExists"]
DIRECTORY_OPERATIONS = ["ListDir", "ListStates", "ListNUCs", "ListLensStates", "ListPalettes", "DirectoryFreeSpace",
                        "GetDriveFreeSpace", "GetNUCFreeSpace", "CreateDir", "RemoveDir"]


def main():
    probe = os.path.join(os.environ.get("TYX_BIN_DIR", "."), "kdw_gic_files_probe")
    return fake_gv_camera.run_in_work_folder(ADDRESS, "kdw-gic-files-", lambda camera, work: check(camera, probe, work))


def names(xml):
    return {node.get("Name") for node in ElementTree.fromstring(xml.encode()).iter() if node.get("Name")}


def check(camera, probe, work):
    xml = camera.xml
    if xml is None:
        print("FAIL: the fake camera did not answer on %s" % ADDRESS)
        return 1
    present = sorted(n for n in names(xml) if n.startswith(("File", "CameraFile", "Directory")))
    if present:
        print("FAIL: this check expects a camera without file access; it has", ", ".join(present))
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
    want = ["%s %d FileSelector" % (op, MISSING) for op in FILE_OPERATIONS]
    want += ["%s %d DirectorySelector" % (op, MISSING) for op in DIRECTORY_OPERATIONS]
    got = result.stdout.strip().splitlines()
    if got != want:
        print("FAIL: the operations did not stop at the missing selector")
        for g, w in zip(got + [""] * len(want), want):
            print("  got  %r\n  want %r" % (g, w))
        return 1
    for line in got:
        print("ok:", line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
