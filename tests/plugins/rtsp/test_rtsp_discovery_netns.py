#!/usr/bin/python3
"""Discovery of the RTSP cameras against real peers in network namespaces this test makes.

  test_rtsp_discovery_netns.py <rtsp_discovery_probe> <restree-testserver>

One camera namespace per kind of camera, each joined to the client namespace by a veth pair and
holding a zeroconf responder that announces "_vurk-ircam._tcp.local" and (but for one camera) a
resource-tree server on the camera's port 22136 of its own address. The probe searches 30 times
from the client namespace, a second apart as the responders' rate limit asks, and opens one camera by its instance name. Exits 77 (skipped) where
namespaces cannot be made or python3-zeroconf is missing.
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "support", "python"))
import netns  # noqa: E402
from netns import expect, skip  # noqa: E402

PYTHON = "/usr/bin/python3"  # the system interpreter, which has python3-zeroconf
SERVICE = "_vurk-ircam._tcp.local"
RESPONDER = os.path.join(HERE, "..", "..", "dns", "mdns_responder.py")
PREFIX = f"tyxrtsp{os.getpid()}"
CLIENT = f"{PREFIX}c"
RUNS = 30
# A responder answers the same records at most once a second: each search starts this long after
# the one before it.
PACE_MS = 1100

# (subnet, instance, tree variant or None for a camera without a tree, reported)
CAMERAS = [
    (1, "cam-ok", "ok", True),
    (2, "cam-gcam", "gcam", False),
    (3, "cam-disabled", "disabled", False),
    (4, "cam-unreadable", "unreadable", False),
    (5, "cam-missing", "missing", True),
    (6, "cam-nortp", "nortp", False),
    (7, "cam-notree", None, False),
]
SKIPS = {
    "gcam": ".gcam tree found, skipping.",
    "disabled": "rtsp streaming not enabled, skipping.",
    "unreadable": "rtsp streaming not enabled, skipping.",
    "nortp": ".rtp tree not found, skipping.",
    None: "Failed to connect.",
}


def start_camera(probe, server, folder, subnet, instance, variant):
    ns = f"{PREFIX}r{subnet}"
    netns.add_namespace(ns)
    address = f"10.234.{subnet}.2"
    netns.veth(CLIENT, f"vc{subnet}", f"10.234.{subnet}.1/24", ns, f"vr{subnet}", f"{address}/24")
    if variant:
        db = os.path.join(folder, f"{instance}.resdb")
        subprocess.run([probe, "write-db", db, variant], check=True, timeout=30)
        # It runs until its standard input closes; "tcp 22136" comes before "ready".
        tree = netns.start(ns, [server, "--db", db, "--tcp", "--port", "22136", "--address", address],
                           stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        lines = [netns.read_line(tree.stdout).strip() for _ in range(2)]
        expect(lines == ["tcp 22136", "ready"], f"the tree of {instance} did not start: {lines}")
    responder = netns.start(ns, [PYTHON, RESPONDER, "zeroconf", address, SERVICE, instance],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    expect(netns.wait_for_line(responder, "READY"), f"the responder of {instance} did not start")
    return address


def probe_in_client(probe, *args, verbose=False):
    env = dict(os.environ, TYX_LOG_VERBOSE="1" if verbose else "0")
    result = subprocess.run(["ip", "netns", "exec", CLIENT, probe, *args], capture_output=True, text=True,
                            timeout=300, env=env)
    expect(result.returncode == 0, f"probe {args} failed ({result.returncode}): {result.stderr}")
    return result.stdout, result.stderr


def body():
    probe, server = sys.argv[1], sys.argv[2]
    try:
        subprocess.run([PYTHON, "-c", "import zeroconf"], check=True, capture_output=True)
    except (OSError, subprocess.CalledProcessError):
        skip("python3-zeroconf is not installed")
    with tempfile.TemporaryDirectory(prefix="tyx-rtsp-discovery") as folder:
        addresses = {}
        for subnet, instance, variant, _ in CAMERAS:
            addresses[instance] = start_camera(probe, server, folder, subnet, instance, variant)
        wanted = sorted((addresses[i], addresses[i], i) for _, i, _, reported in CAMERAS if reported)

        out, err = probe_in_client(probe, "find", str(RUNS), str(PACE_MS), "cam-missing", "cam-nobody", verbose=True)
        runs = out.split("run ")[1:]
        expect(len(runs) == RUNS + 1, f"{len(runs)} runs of {RUNS + 1}: {out}")
        for index, run in enumerate(runs):
            found = sorted(tuple(line.split("\t")[1:]) for line in run.splitlines() if line.startswith("device\t"))
            expect(found == wanted, f"run {index} found {found}, wanted {wanted}")
        verbose, quiet = err.split("quiet\n", 1)
        for _, instance, variant, reported in CAMERAS:
            if reported:
                continue
            line = f"VURKRTSP::FindCaptureDevices({addresses[instance]}): {SKIPS[variant]}"
            expect(line in verbose, f"no line {line!r} in the log:\n{verbose}")
        print(f"{RUNS} runs found {wanted}")

        # Without verbose logging only the camera without a tree is named.
        expect(f"VURKRTSP::FindCaptureDevices({addresses['cam-notree']}): Failed to connect." in quiet, quiet)
        expect("skipping" not in quiet, f"skips logged without verbose logging:\n{quiet}")

        opens = [line.split("\t")[1:] for line in out.splitlines() if line.startswith("open\t")]
        expect(opens[0] == ["cam-missing", "1", addresses["cam-missing"], "1"], f"open by the instance name: {opens}")
        expect(opens[1][:3] == ["cam-nobody", "0", ""], f"an unknown name without an address opens nothing: {opens}")


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    return netns.run_one(body, CLIENT)


if __name__ == "__main__":
    sys.exit(main())
