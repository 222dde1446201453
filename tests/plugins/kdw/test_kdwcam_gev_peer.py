#!/usr/bin/python3
"""The Kdw families loaded by the camera framework beside the GigE Vision plug-in, against the fake
GigE Vision camera on the far end of a veth pair in network namespaces this test creates (client
10.78.0.1/24, camera 10.78.0.2/24).

  test_kdwcam_gev_peer.py <scenario>    scenarios: alone, beside-gentl

The fake camera's "Model" is none of the three GigE Vision model texts of Kdw cameras, so the
detection refuses it: alone (the folder holds the GigE Vision and Kdw plug-ins) and beside-gentl
(also the fake transport plug-in that registers a "QvdGenTL" interface). Exits 77 where namespaces
cannot be made or the camera is missing.
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "support", "python"))
import netns  # noqa: E402
from netns import expect, skip  # noqa: E402

CAMERA = "arv-fake-gv-camera-0.8"
BIN = os.environ.get("TYX_BIN_DIR", "")
PROBE = os.path.join(BIN, "kdwcam_gev_probe")
PREFIX = f"tyxkdwg{os.getpid()}"
CLIENT = f"{PREFIX}c"
PLUGINS = {}  # file name in the scenario folder -> the build's file
scratch = tempfile.mkdtemp(prefix="tyx-kdw-gev")


def plugin_folder(with_gentl):
    folder = os.path.join(scratch, "lib-gentl" if with_gentl else "lib")
    os.makedirs(folder, exist_ok=True)
    for name, path in PLUGINS.items():
        if with_gentl or "Fake" not in name:
            os.symlink(path, os.path.join(folder, name))
    return folder


def run(with_gentl):
    if shutil.which(CAMERA) is None:
        skip(f"{CAMERA} is not installed")
    ns = f"{PREFIX}k"
    netns.add_namespace(ns)
    netns.veth(CLIENT, "vc1", "10.78.0.1/24", ns, "vk1", "10.78.0.2/24",
               mac_a="02:00:00:00:78:01", mac_b="02:00:00:00:78:02")
    camera = netns.start(ns, [CAMERA, "-i", "vk1"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    expect(netns.wait_for_udp_port(3956, camera), "the fake camera did not bind its control port")
    env = dict(os.environ, HOME=scratch)
    result = subprocess.run(["ip", "netns", "exec", CLIENT, PROBE, plugin_folder(with_gentl)],
                            capture_output=True, text=True, timeout=120, env=env)
    print(f"probe: {result.stdout}{result.stderr}")
    expect(result.returncode == 0, f"probe exited {result.returncode}")
    values = {line.split(" ", 1)[0]: line.split(" ", 1)[1] for line in result.stdout.splitlines() if " " in line}
    expect(values.get("gige") == "1", "the GigE Vision interface was not registered")
    expect(values.get("kdw") == "1", "the Kdw families were not registered")
    expect(values.get("qvdgentl") == ("1" if with_gentl else "0"), f"QvdGenTL registered: {values.get('qvdgentl')}")
    devices = [line.split(" ", 1)[1].split("|") for line in result.stdout.splitlines() if line.startswith("device ")]
    expect(len(devices) == 1, f"devices: {devices}")
    _, model, found = devices[0]
    expect(model != "", "the camera reported no model")
    expect(found == "0", f"the camera of model {model!r} was taken for a Kdw camera")


SCENARIOS = {"alone": lambda: run(False), "beside-gentl": lambda: run(True)}

if __name__ == "__main__":
    # test_kdwcam_gev_peer.py <GEV plug-in> <KDW plug-in> <fake GenTL plug-in> <scenario>
    if len(sys.argv) == 5:
        PLUGINS["libtyxcamGEV.so"] = sys.argv.pop(1)
        PLUGINS["libtyxcamKDW.so"] = sys.argv.pop(1)
        PLUGINS["libtyxcamTestFakeGenTL.so"] = sys.argv.pop(1)
    try:
        code = netns.run(SCENARIOS, __doc__, CLIENT)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    sys.exit(code)
