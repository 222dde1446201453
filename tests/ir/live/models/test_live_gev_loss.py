#!/usr/bin/python3
"""The live camera model of a document connected to the fake GigE Vision camera (through the GigE
Vision plug-in, loaded from a folder of its own, and the generic controller), in a network
namespace of this test's own: the camera is killed once the document is connected and started
again 3 s later; the model's QML properties show the loss (connecting, "camera lost") and the
return (connected, "camera back").

  test_live_gev_loss.py <plug-in file>

Exits 77 where the namespace cannot be made or the fake camera is missing.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "support", "python"))
import netns  # noqa: E402
from netns import expect, skip  # noqa: E402

CAMERA = "arv-fake-gv-camera-0.8"
PROBE = os.path.join(os.environ.get("TYX_BIN_DIR", ""), "live_gev_probe")


def camera():
    proc = netns.start(None, [CAMERA, "-i", "lo"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # 3956 is the GigE Vision control port, which the camera must use; it binds it inside the
    # network namespace this test made for itself (main's isolate_or_skip), never on the host's.
    expect(netns.wait_for_udp_port(3956, proc), "the fake camera did not bind its control port")
    return proc


def main(plugin, scratch):
    if shutil.which(CAMERA) is None:
        skip(f"{CAMERA} is not installed")
    netns.isolate_or_skip()
    folder = os.path.join(scratch, "lib")
    os.makedirs(folder)
    shutil.copy(plugin, os.path.join(folder, "libtyxcamGEV.so"))
    settings = os.path.join(scratch, "settings")
    os.makedirs(settings)
    first = camera()
    env = dict(os.environ, HOME=scratch, QT_QPA_PLATFORM="offscreen", TYXCAMUI_BLACKLIST="*")
    proc = subprocess.Popen([PROBE, folder, "127.0.0.1", settings], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            text=True, env=env)
    lines = []

    def until(prefix):
        while True:
            line = netns.read_line(proc.stdout, 90)
            if not line:
                return ""
            lines.append(line)
            if line.startswith(prefix):
                return line.strip()

    expect(until("connected ") == "connected 1", f"the document did not connect: {lines}")
    first.kill()
    first.wait(timeout=10)
    restart_at = time.monotonic() + 3
    lost = until("lost ")
    # The camera is started again 3 s after the kill (the loss may show before that).
    time.sleep(max(0.0, restart_at - time.monotonic()))
    camera()
    back = until("back ")
    stdout, stderr = proc.communicate(timeout=60)
    print("".join(lines) + stdout + stderr)
    expect(lost == "lost 1|0|1|camera lost", f"the loss as the model shows it: {lost!r}")
    expect(back == "back 1|1|0|camera back", f"the return as the model shows it: {back!r}")
    expect(proc.returncode == 0, f"the probe exited {proc.returncode}")


if __name__ == "__main__":
    work = tempfile.mkdtemp(prefix="tyx-live-gev")
    try:
        code = netns.run_one(lambda: main(sys.argv[1], work))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    sys.exit(code)
