#!/usr/bin/python3
"""Discovery, IP forcing and packet-size negotiation in network namespaces this test creates.

  test_gev_netns.py <scenario>    scenarios: camera, two-adapters, loopback, bad-acks, forceip,
                                  packet-size

The probe runs in the client namespace, joined to each camera namespace by a veth pair; cameras
are the fake GigE Vision camera of aravis-tools or the scripted device gvcp_device.py; tshark
decodes what was captured on the camera's end. Exits 77 where namespaces cannot be made or a peer
is missing.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "support", "python"))
import netns  # noqa: E402
from netns import expect, skip  # noqa: E402

CAMERA = "arv-fake-gv-camera-0.8"
PREFIX = f"tyxgev{os.getpid()}"
CLIENT = f"{PREFIX}c"
PROBE = os.path.join(os.environ.get("TYX_BIN_DIR", ""), "gev_netns_probe")
scratch = tempfile.mkdtemp(prefix="tyx-gev-netns")


def camera_link(n, mtu=None):
    """Namespace <prefix>k<n> joined to the client: client 10.233.<n>.1 (MAC ...:<n>:01), camera .2."""
    ns = f"{PREFIX}k{n}"
    netns.add_namespace(ns)
    netns.veth(CLIENT, f"vc{n}", f"10.233.{n}.1/24", ns, f"vk{n}", f"10.233.{n}.2/24", mtu=mtu,
               mac_a=f"02:00:00:00:{n:02x}:01", mac_b=f"02:00:00:00:{n:02x}:02")
    return ns


def fake_camera(ns, n, serial):
    if shutil.which(CAMERA) is None:
        skip(f"{CAMERA} is not installed")
    camera = netns.start(ns, [CAMERA, "-i", f"vk{n}", "-s", serial], stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    expect(netns.wait_for_udp_port(3956, camera), "the fake camera did not bind its control port")


def scripted_device(ns, address, config):
    path = os.path.join(scratch, f"{ns}.json")
    with open(path, "w") as f:
        json.dump(config, f)
    ready = os.path.join(scratch, f"{ns}.ready")
    netns.start(ns, [sys.executable, os.path.join(HERE, "gvcp_device.py"), address, path,
                     os.path.join(scratch, f"{ns}.log"), ready])
    deadline = time.monotonic() + 20
    while not os.path.exists(ready) and time.monotonic() < deadline:
        time.sleep(0.05)
    expect(os.path.exists(ready), "the scripted device did not start")


def probe(*args, ns=CLIENT):
    result = subprocess.run(["ip", "netns", "exec", ns, PROBE, *map(str, args)], capture_output=True, text=True,
                            timeout=180)
    print(f"probe {args}: {result.stdout}{result.stderr}")
    expect(result.returncode == 0, f"probe {args} exited {result.returncode}")
    cameras = sorted(tuple(line.split()[1:]) for line in result.stdout.splitlines() if line.startswith("camera "))
    values = {line.split(" ", 1)[0]: line.split(" ", 1)[1] for line in result.stdout.splitlines() if " " in line}
    values["_stderr"] = result.stderr
    return cameras, values


class Capture:
    """tshark on one interface of a namespace, writing a file decoded after the capture ends."""

    def __init__(self, ns, interface, peer):
        if shutil.which("tshark") is None:
            skip("tshark is not installed")
        self.file = os.path.join(scratch, f"{ns}-{interface}.pcap")
        self.capture = netns.Capture(ns, interface, "udp port 3956", self.file, (peer, 3956))

    def fields(self, display_filter, *fields):
        self.capture.stop()
        args = ["tshark", "-r", self.file, "-Y", display_filter, "-T", "fields", "-E", "separator=|"]
        for field in fields:
            args += ["-e", field]
        out = subprocess.run(args, capture_output=True, text=True, timeout=60).stdout
        print(f"tshark {display_filter}: {out}")
        return [line.split("|") for line in out.splitlines() if line]


def scenario_camera():
    ns = camera_link(1)
    fake_camera(ns, 1, "SN-ONE")
    capture = Capture(ns, "vk1", "10.233.1.1")
    cameras, values = probe("discover", 1000)
    expect(len(cameras) == 1 and cameras[0][0] == "10.233.1.2" and cameras[0][2:] == (
        "10.233.1.1", "02:00:00:00:01:01", "SN-ONE"), f"cameras: {cameras}")
    decoded = capture.fields("gvcp.cmd.command == 0x0002", "gvcp.cmd.command")
    expect(len(decoded) >= 1, "no DISCOVERY command captured on the camera's adapter")
    # The camera's MAC as tshark reads it from the acknowledge.
    acks = capture.fields("gvcp.ack.discovery.devicemode", "gvcp.cmd.discovery.devicemacaddress")
    expect(len(acks) >= 1 and acks[0][0], f"no DISCOVERY acknowledge decoded: {acks}")
    expect(cameras[0][1] == acks[0][0].upper(), f"MAC {cameras[0][1]}, acknowledge carries {acks[0][0]}")
    # Time-outs: below 0 searches 1000 ms, 0 sends and returns.
    cameras, values = probe("discover", -5)
    elapsed = int(values["elapsed_ms"])
    expect(len(cameras) == 1 and 950 <= elapsed <= 1600, f"-5: {cameras} in {elapsed} ms")
    cameras, values = probe("discover", 0)
    expect(cameras == [] and int(values["elapsed_ms"]) < 300, f"0: {cameras} in {values['elapsed_ms']} ms")


def scenario_two_adapters():
    for n, serial in ((1, "SN-ONE"), (2, "SN-TWO")):
        fake_camera(camera_link(n), n, serial)
    cameras, values = probe("discover", 1000)
    found = [(c[0], c[2], c[3], c[4]) for c in cameras]
    expect(found == [("10.233.1.2", "10.233.1.1", "02:00:00:00:01:01", "SN-ONE"),
                     ("10.233.2.2", "10.233.2.1", "02:00:00:00:02:01", "SN-TWO")], f"cameras: {cameras}")
    expect(int(values["elapsed_ms"]) < 1700, "adapters not searched in parallel")
    expect(values.get("threads") == "1", f"threads started for two adapters: {values.get('threads')}")


def scenario_loopback():
    cameras, values = probe("discover", 3000)
    expect(cameras == [] and int(values["elapsed_ms"]) < 300, f"loopback only: {cameras} in {values['elapsed_ms']}")
    expect(values.get("threads") == "0", f"threads started without an adapter: {values.get('threads')}")


def scenario_bad_acks():
    ns = camera_link(1)
    scripted_device(ns, "0.0.0.0", {"discovery": [
        {"serial": "SHORT", "size": 255}, {"serial": "LONG", "size": 257}, {"serial": "STATUS", "status": 0x8001},
        {"serial": "ID2", "ackid": 2}, {"serial": "GOOD", "ip": "10.233.1.2"}]})
    cameras, values = probe("discover", 700)
    expect(cameras == [("10.233.1.2", "00:02:00:AA:BB:01", "10.233.1.1", "02:00:00:00:01:01", "GOOD")],
           f"cameras: {cameras}")


def scenario_forceip():
    ns = camera_link(1)
    capture = Capture(ns, "vk1", "10.233.1.1")
    _, values = probe("setip", "00:1a:2b:3c:4d:5e", "10.233.1.50", "255.255.255.0", "10.233.1.254")
    expect(values.get("setip") == "1", "gevSetIP failed")
    _, values = probe("setip", "not-a-mac", "10.233.1.51", "255.255.0.0", "bad")
    decoded = capture.fields("gvcp.cmd.command == 0x0004", "gvcp.cmd.forceip.macaddress", "gvcp.cmd.forceip.ip",
                             "gvcp.cmd.forceip.subnetmask", "gvcp.cmd.forceip.defaultgateway")
    expect(decoded == [["00:1a:2b:3c:4d:5e", "10.233.1.50", "255.255.255.0", "10.233.1.254"],
                       ["00:00:00:00:00:00", "10.233.1.51", "255.255.0.0", "0.0.0.0"]], f"FORCEIP: {decoded}")


def scenario_packet_size():
    # (MTU, packet size the device reports, test packets answered, size kept, log line expected).
    # 8944 and 4016 cannot pass a 1500-byte MTU unfragmented. A device that answers no test packet
    # keeps its own size, or gets the MTU's largest when its own is unusable or too large.
    no_test = "No test packet arrived"
    cases = (
        (1500, 1400, True, 1444, None),
        (1500, 0, False, 1500, "the largest packet that the interface's MTU of 1500 bytes allows"),
        (1500, 1400, False, 1400, "keeping the packet size of 1400 bytes"),
        (1500, 8000, False, 1500, "the largest packet that the interface's MTU of 1500 bytes allows"),
        (9000, 0, False, 9000, "MTU of 9000 bytes"),
        (9000, 0, [4016, 1444], 4016, None),
        (1500, 1400, [576], 576, None),
    )
    for n, (mtu, reported, test_packets, expected, log) in enumerate(cases, start=1):
        ns = camera_link(n, mtu=mtu)
        scripted_device(ns, f"10.233.{n}.2", {"registers": {"0x0": 65538, "0x938": 3000, "0xd04": reported},
                                              "testpackets": test_packets})
        capture = Capture(ns, f"vk{n}", f"10.233.{n}.1") if n == 1 else None
        _, values = probe("packetsize", f"10.233.{n}.2", f"10.233.{n}.1")
        case = f"MTU {mtu}, reported {reported}, test packets {test_packets}"
        expect(values.get("negotiated") == "1" and values.get("size") == f"1 {expected}", f"{case}: {values}")
        if log is None:
            expect(no_test not in values["_stderr"], f"{case}: {values['_stderr']}")
        else:
            expect(no_test in values["_stderr"] and log in values["_stderr"], f"{case}: {values['_stderr']}")
        if capture:
            decoded = capture.fields("gvcp.cmd.command == 0x0080", "gvcp.cmd.command")
            expect(len(decoded) >= 2, f"READREG commands not decoded: {decoded}")
    # The fake camera sends no test packet at all: the size it reports stays, at either MTU.
    for n, mtu in ((len(cases) + 1, 1500), (len(cases) + 2, 9000)):
        ns = camera_link(n, mtu=mtu)
        fake_camera(ns, n, f"SN-{n}")
        _, values = probe("packetsize", f"10.233.{n}.2", f"10.233.{n}.1")
        reported = int(values.get("reported", "0"))
        expect(576 <= reported <= mtu, f"fake camera at MTU {mtu} reports {reported}")
        expect(values.get("negotiated") == "1" and values.get("size") == f"1 {reported}",
               f"fake camera at MTU {mtu}: {values}")
        expect(f"keeping the packet size of {reported} bytes" in values["_stderr"],
               f"fake camera at MTU {mtu}: {values['_stderr']}")


SCENARIOS = {
    "camera": scenario_camera,
    "two-adapters": scenario_two_adapters,
    "loopback": scenario_loopback,
    "bad-acks": scenario_bad_acks,
    "forceip": scenario_forceip,
    "packet-size": scenario_packet_size,
}

if __name__ == "__main__":
    try:
        code = netns.run(SCENARIOS, __doc__, CLIENT)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    sys.exit(code)
