#!/usr/bin/python3
"""The stream receiver against Debian's fake GigE Vision camera, in a network namespace of its own.

  test_gev_fake_stream.py <scenario>    scenarios: mono8, mono16, lossy

The camera and the probe share the namespace's 127.0.0.1, so the camera's fixed port is never
shared with another test. A freshly started camera counts its block ids up from near the top of
the 16-bit range: 7 s at 25 fps carry the stream past 65535 (the probe waits for that many frames,
40 s at most, as a loaded machine may slow the camera), and every frame from the first one on must
arrive intact (the probe checks each one against the camera's ramp over x + y + block id)
and of the exact size. The lossy scenario drops 5 % of the camera's packets (-r 50) in 8000-byte
packets: some frames still arrive, every one of them intact. Exits 77 where namespaces cannot be
made or the camera is missing.
"""
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "support", "python"))
import netns  # noqa: E402
from netns import expect, skip  # noqa: E402

CAMERA = "arv-fake-gv-camera-0.8"
NS = f"tyxgevs{os.getpid()}"
PROBE = os.path.join(os.environ.get("TYX_BIN_DIR", ""), "gev_stream_probe")
SECONDS = 7


def stream(pixel_format, camera_args=(), probe_args=(), seconds=SECONDS):
    """Starts the camera, runs the probe for seconds (or until the frames that probe_args ask
    for have come); its findings and the delivered block ids."""
    if shutil.which(CAMERA) is None:
        skip(f"{CAMERA} is not installed")
    camera = netns.start(NS, [CAMERA, "-i", "127.0.0.1", *camera_args], stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    expect(netns.wait_for_udp_port(3956, camera), "the fake camera did not bind its control port")
    probe = subprocess.run(["ip", "netns", "exec", NS, PROBE, "127.0.0.1", pixel_format, str(seconds), *probe_args],
                           capture_output=True, text=True, timeout=60)
    print(probe.stdout[:2000], probe.stderr[:2000])
    expect(probe.returncode == 0, f"probe exit {probe.returncode}")
    values = dict(line.split(" ", 1) if " " in line else (line, "") for line in probe.stdout.splitlines())
    expect(values.get("started") == "1 1 1 1", f"set-up failed: {values.get('started')}")
    expect(values.get("wrong_size") == "0", f"frames of the wrong size: {values.get('wrong_size')}")
    expect(values.get("wrong_data") == "0", f"frames not intact: {values.get('wrong_data')}")
    return [int(i) for i in values.get("ids", "").split()]


def check_whole_stream(pixel_format):
    # The frames of SECONDS at the camera's pace, however long a loaded machine takes for them.
    ids = stream(pixel_format, probe_args=["0", str(20 * SECONDS)], seconds=40)
    expect(len(ids) >= 20 * SECONDS, f"{len(ids)} frames in {SECONDS} s")
    # The camera's first block id lies far above 8191: a receiver that starts from block id 0
    # would drop it and every block after it until the ids wrap.
    expect(ids[0] > 8191, f"the first block id {ids[0]} does not show where the stream starts")
    wrapped = False
    for before, after in zip(ids, ids[1:]):
        if after < before:
            wrapped = True
            expect(before == 65535 and after in (0, 1), f"block {after} after {before}")
        else:
            expect(after == before + 1, f"block {after} after {before}: frames lost on loopback")
    expect(wrapped, f"the stream did not pass 65535: {ids[0]} to {ids[-1]}")


def scenario_lossy():
    ids = stream("Mono8", ["-r", "50"], ["8000"])
    expect(len(ids) > 0, "no frame arrived whole")
    expect(len(set(ids)) == len(ids), "a block delivered twice")


SCENARIOS = {
    "mono8": lambda: check_whole_stream("Mono8"),
    "mono16": lambda: check_whole_stream("Mono16"),
    "lossy": scenario_lossy,
}

if __name__ == "__main__":
    sys.exit(netns.run(SCENARIOS, __doc__, NS))
