"""The GigE Vision fake camera of Debian's aravis-tools on one address, for the tests that read
its GenICam description and registers with arv-tool. The camera holds the fixed GigE Vision
control port, so the script that starts it first moves into a network namespace of its own
(netns.isolate): tests running at the same time, in this tree or another, never meet on it.

    sys.path.insert(0, <tests/support/python>); import fake_gv_camera
    with fake_gv_camera.FakeCamera("127.0.0.1") as camera:
        xml = camera.xml          # None when the camera did not answer
        text = camera.tool("control", "R[0x0]")
        camera.write_register_dump(path)  # the first kilobyte of registers

missing_tools() names the programs that are not installed (the caller then exits 77);
run_in_work_folder(address, prefix, check) is a script's whole main: it skips without the tools
or without a network namespace, starts the camera and calls check(camera, work) with a temporary
folder it removes afterwards. A script that starts the camera itself calls own_network() first.
"""
import os
import re
import shutil
import subprocess
import tempfile
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import netns  # noqa: E402
import skips  # noqa: E402

FAKE = "arv-fake-gv-camera-0.8"
TOOL = "arv-tool-0.8"


def missing_tools():
    return [t for t in (FAKE, TOOL) if shutil.which(t) is None]


def own_network():
    """This script and the camera it starts in a network namespace of their own; exits 77
    (skipped) when none can be made."""
    netns.isolate_or_skip()


def run_in_work_folder(address, prefix, check, genicam=None):
    missing = missing_tools()
    if missing:
        return skips.status("%s not installed (Debian packages aravis-tools, aravis-tools-cli)" % ", ".join(missing))
    own_network()
    work = tempfile.mkdtemp(prefix=prefix)
    with FakeCamera(address, genicam) as camera:
        try:
            return check(camera, work)
        finally:
            shutil.rmtree(work, ignore_errors=True)


class FakeCamera:
    """genicam: a description of our own for the camera to serve instead of its built-in one."""

    def __init__(self, address, genicam=None):
        self.address = address
        self.genicam = genicam
        self.xml = None
        self._process = None

    def tool(self, *args, timeout=20):
        return subprocess.run([TOOL, "-a", self.address, *args], capture_output=True, text=True,
                              timeout=timeout).stdout

    def write_register_dump(self, path, size=0x400, start=0):
        """size bytes of registers from start as lines "<address> <value>" (hexadecimal words)."""
        lines = self.tool("control", *["R[0x%x]" % a for a in range(start, start + size, 4)],
                          timeout=120).splitlines()
        with open(path, "w") as f:
            for line in lines:
                m = re.match(r"^R\[(0x[0-9a-fA-F]+)\] = (\S+)", line)
                if m:
                    f.write("%s %s\n" % (m.group(1)[2:], m.group(2)))

    def __enter__(self):
        own_network()
        args = [FAKE, "-i", self.address] + (["-g", self.genicam] if self.genicam else [])
        self._process = subprocess.Popen(args, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)
        # The camera answers once it has bound its port: ask for its description, 10 s at most.
        for _ in range(20):
            xml = self.tool("genicam", timeout=10)
            if "<RegisterDescription" in xml:
                self.xml = xml
                break
            time.sleep(0.5)
        return self

    def __exit__(self, *exc):
        self._process.terminate()
        try:
            self._process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait(timeout=10)
        return False
