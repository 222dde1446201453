#!/usr/bin/python3
"""dns_sd against real responders in network namespaces that this test creates and removes.

  test_dns_sd_netns.py <scenario>     scenarios: zeroconf, late, malformed, two-adapters, no-adapter,
                                      adapters (the address helpers' view of a namespace's adapters)

The client namespace is joined to each responder namespace by a veth pair; nothing is sent on the
host's own adapters. Exits 77 (skipped) where namespaces cannot be made.
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support", "python"))
import netns  # noqa: E402
from netns import Failure, SetupError, expect, ip, skip  # noqa: E402,F401

PYTHON = "/usr/bin/python3"  # the system interpreter, which has python3-zeroconf
SERVICE = "_tyxtest._tcp.local"

PREFIX = f"tyxdns{os.getpid()}"
CLIENT = f"{PREFIX}c"
add_namespace = netns.add_namespace


def link(responder_ns, subnet):
    """A veth pair between the client and a responder: client 10.231.<subnet>.1, responder .2."""
    netns.veth(CLIENT, f"vc{subnet}", f"10.231.{subnet}.1/24", responder_ns, f"vr{subnet}",
               f"10.231.{subnet}.2/24")
    return f"10.231.{subnet}.2"


def start_responder(ns, *args, ready_timeout=20.0):
    proc = netns.start(ns, [PYTHON, os.path.join(HERE, "mdns_responder.py"), *args], stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, text=True)
    if netns.wait_for_line(proc, "READY", ready_timeout):
        return proc
    proc.kill()
    raise RuntimeError(f"responder {args} did not start: {proc.stderr.read()}")


def probe(timeout_ms, service=SERVICE):
    """Runs dns_sd in the client namespace: the answers as (address, name) lines and the time."""
    binary = os.path.join(os.environ.get("TYX_BIN_DIR", ""), "dns_sd_probe")
    result = subprocess.run(["ip", "netns", "exec", CLIENT, binary, service, str(timeout_ms)],
                            capture_output=True, text=True, timeout=timeout_ms / 1000 + 30)
    if result.returncode != 0:
        raise RuntimeError(f"probe failed ({result.returncode}): {result.stderr}")
    elapsed = None
    for line in result.stderr.splitlines():
        if line.startswith("elapsed_ms "):
            elapsed = int(line.split()[1])
    answers = [tuple(line.split("\t", 1)) for line in result.stdout.splitlines() if line]
    print(f"probe {timeout_ms} ms: {answers} in {elapsed} ms")
    return answers, elapsed


def expect_time(elapsed, timeout_ms, slack_ms):
    expect(elapsed is not None and timeout_ms <= elapsed + 5 <= timeout_ms + slack_ms,
           f"listened {elapsed} ms for a time-out of {timeout_ms} ms")


def scenario_zeroconf():
    try:
        subprocess.run([PYTHON, "-c", "import zeroconf"], check=True, capture_output=True)
    except (OSError, subprocess.CalledProcessError):
        skip("python3-zeroconf is not installed")
    responder = f"{PREFIX}r1"
    add_namespace(responder)
    address = link(responder, 1)
    start_responder(responder, "zeroconf", address, SERVICE, "Thermal Cam 1")
    answers, elapsed = probe(1500)
    expect((address, "Thermal Cam 1") in answers, f"zeroconf responder not reported: {answers}")
    expect(all(a == (address, "Thermal Cam 1") for a in answers), f"unexpected answers: {answers}")
    expect_time(elapsed, 1500, 1500)
    answers, _ = probe(500, "_other._tcp.local")
    expect(answers == [], f"answers for a service nobody offers: {answers}")


def scenario_late():
    responder = f"{PREFIX}r1"
    add_namespace(responder)
    address = link(responder, 1)
    start_responder(responder, "raw", address, "late", "Late Cam")
    answers, elapsed = probe(1000)
    expect(answers == [(address, "Late Cam")], f"late answer within the time-out not reported: {answers}")
    expect_time(elapsed, 1000, 1500)
    answers, elapsed = probe(60)
    expect(answers == [], f"answer after the time-out reported: {answers}")
    expect_time(elapsed, 60, 1000)


def scenario_malformed():
    responder = f"{PREFIX}r1"
    add_namespace(responder)
    address = link(responder, 1)
    start_responder(responder, "raw", address, "malformed")
    answers, elapsed = probe(1000)
    expected = [(address, "good-cam"), (address, "cam__"), (address, "cut")]
    expect(answers == expected, f"expected only {expected}, got {answers}")
    expect_time(elapsed, 1000, 1500)


def scenario_two_adapters():
    first, second = f"{PREFIX}r1", f"{PREFIX}r2"
    add_namespace(first)
    add_namespace(second)
    address1 = link(first, 1)
    address2 = link(second, 2)
    start_responder(first, "raw", address1, "late", "cam-one")
    start_responder(second, "raw", address2, "now", "cam-two")
    answers, elapsed = probe(1000)
    expect(sorted(answers) == sorted([(address1, "cam-one"), (address2, "cam-two")]),
           f"not every adapter browsed: {answers}")
    # The adapters listen at the same time: well under two time-outs in all.
    expect_time(elapsed, 1000, 700)


def scenario_no_adapter():
    # Only the loopback adapter, which is not browsed: the call returns at once.
    answers, elapsed = probe(3000)
    expect(answers == [], f"answers without an adapter: {answers}")
    expect(elapsed is not None and elapsed < 500, f"took {elapsed} ms without an adapter")


def scenario_adapters():
    # One veth pair inside the client namespace: the first end holds two addresses and a known
    # MAC, with two ARP entries beside the first address.
    mac = "02:11:22:33:44:5a"
    try:
        ip("-n", CLIENT, "link", "add", "va", "type", "veth", "peer", "name", "vb")
    except (OSError, subprocess.CalledProcessError) as error:
        raise SetupError(f"cannot create a veth pair: {getattr(error, 'stderr', '') or error}")
    ip("-n", CLIENT, "link", "set", "va", "address", mac)
    ip("-n", CLIENT, "addr", "add", "10.232.0.7/24", "dev", "va")
    ip("-n", CLIENT, "addr", "add", "10.232.5.9/24", "dev", "va")
    ip("-n", CLIENT, "link", "set", "va", "up")
    ip("-n", CLIENT, "link", "set", "vb", "up")
    for host, lladdr in (("254", "02:00:00:00:00:fe"), ("253", "02:00:00:00:00:fd")):
        ip("-n", CLIENT, "neigh", "add", f"10.232.0.{host}", "lladdr", lladdr, "dev", "va", "nud", "permanent")
    binary = os.path.join(os.environ.get("TYX_BIN_DIR", ""), "address_helpers_probe")
    result = subprocess.run(["ip", "netns", "exec", CLIENT, binary, "10.232.0.7", mac],
                            capture_output=True, text=True, timeout=30)
    expect(result.returncode == 0, f"probe failed: {result.stderr}")
    print(result.stdout)
    lines = result.stdout.splitlines()
    values = {}
    for line in lines:
        key, _, value = line.partition(" ")
        values.setdefault(key, []).append(value)
    expect(values.get("adapters_ok") == ["1"], "enumeration failed")
    expect(values.get("adapter") == ["10.232.0.7", "10.232.5.9"], f"adapters: {values.get('adapter')}")
    expect(values.get("name") == ["va"], f"name: {values.get('name')}")
    expect(values.get("mac") == [mac.upper()], f"mac: {values.get('mac')}")
    expect(values.get("ip_of_mac") == ["10.232.0.7"], f"ip of mac: {values.get('ip_of_mac')}")
    expect(sorted(values.get("used", [])) == ["10.232.0.253", "10.232.0.254"], f"used: {values.get('used')}")
    expect(values.get("free_by_ip") == ["10.232.0.252"], f"free by ip: {values.get('free_by_ip')}")
    expect(values.get("free_by_mac") == ["10.232.0.252"], f"free by mac: {values.get('free_by_mac')}")


SCENARIOS = {
    "adapters": scenario_adapters,
    "zeroconf": scenario_zeroconf,
    "late": scenario_late,
    "malformed": scenario_malformed,
    "two-adapters": scenario_two_adapters,
    "no-adapter": scenario_no_adapter,
}


def main():
    return netns.run(SCENARIOS, __doc__, CLIENT)


if __name__ == "__main__":
    sys.exit(main())
