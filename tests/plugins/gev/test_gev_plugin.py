#!/usr/bin/python3
"""The GigE Vision plug-in loaded by the camera framework from a folder of its own, against the fake
GigE Vision camera in network namespaces this test creates.

  test_gev_plugin.py <plugin file> <scenario>    scenarios: find, two-adapters, off-subnet, stream,
                                                 link-loss, kill-restart, kill-stop

find: the camera on the far end of a veth pair (client 10.77.0.1/24, camera 10.77.0.2/24) is listed
as "<camera MAC> <adapter MAC>" with its address; a second entry call is refused. two-adapters: the
camera on a bridge reached from two adapters is listed twice. off-subnet: a camera at 192.168.5.2
behind an adapter at 192.168.77.1 is forced to the first free address of the adapter's /24 from .254 down, skipping the planted ARP
entries, and reported there (tshark decodes the FORCEIP sent). stream: camera, probe and the
resource-tree test server (port 22136) on 127.0.0.1 of one namespace, where discovery finds nothing:
the device then sends streams to the address routed to the camera; "Control" 0 gives the tree,
2 the feature map, and 16-bit frames arrive. link-loss: the camera stopped (SIGSTOP) while the device
streams and continued (SIGCONT) once the device has paused: the device reconnects and resumes with
the same callback, and 20 frames reach it again. kill-restart: the camera, streaming 640 x 512 at 100 frames/s, is
killed and started again 3 s later with its own defaults: the device reports the loss, and then
either streams again at the size and rate set before or stays paused with a log line that says why;
no frame of another size reaches the callback. kill-stop: the camera is killed and the stream
stopped 1 s later: stopping and closing each return within one command time-out (3 s). Exits 77
where namespaces cannot be made or a peer is missing.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "support", "python"))
import netns  # noqa: E402
from netns import expect, skip  # noqa: E402

CAMERA = "arv-fake-gv-camera-0.8"
BIN = os.environ.get("TYX_BIN_DIR", "")
PROBE = os.path.join(BIN, "gev_plugin_probe")
SERVER = os.path.join(BIN, "restree-testserver")
PREFIX = f"tyxgevp{os.getpid()}"
CLIENT = f"{PREFIX}c"
PLUGIN = sys.argv.pop(1) if len(sys.argv) > 2 else ""
scratch = tempfile.mkdtemp(prefix="tyx-gev-plugin")


def plugin_folder():
    """A folder holding only the GigE Vision plug-in, as the loader's scenario folder."""
    folder = os.path.join(scratch, "lib")
    os.makedirs(folder, exist_ok=True)
    shutil.copy(PLUGIN, os.path.join(folder, "libtyxcamGEV.so"))
    return folder


def fake_camera(ns, interface):
    if shutil.which(CAMERA) is None:
        skip(f"{CAMERA} is not installed")
    camera = netns.start(ns, [CAMERA, "-i", interface], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    expect(netns.wait_for_udp_port(3956, camera), "the fake camera did not bind its control port")
    return camera


def probe(ns, *args, during=None):
    """Runs the probe in ns; during(proc) runs meanwhile and answers the lines of output it read.
    Its devices and values."""
    env = dict(os.environ, HOME=scratch)
    proc = subprocess.Popen(["ip", "netns", "exec", ns, PROBE, plugin_folder(), *map(str, args)],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
    early = during(proc) if during else []
    stdout, stderr = proc.communicate(timeout=120)
    stdout = "".join(early) + stdout
    result = subprocess.CompletedProcess(proc.args, proc.returncode, stdout, stderr)
    print(f"probe {args}: {result.stdout}{result.stderr}")
    expect(result.returncode == 0, f"probe {args} exited {result.returncode}")
    values = {line.split(" ", 1)[0]: line.split(" ", 1)[1] for line in result.stdout.splitlines() if " " in line}
    expect(values.get("registered") == "1", "the interface was not registered")
    expect(values.get("again") == "0", f"a second entry call answered {values.get('again')}")
    devices = [line.split(" ", 1)[1].split("|") for line in result.stdout.splitlines() if line.startswith("device ")]
    return devices, values


def camera_pair(camera_cidr, client_cidr="10.77.0.1/24"):
    ns = f"{PREFIX}k"
    netns.add_namespace(ns)
    netns.veth(CLIENT, "vc1", client_cidr, ns, "vk1", camera_cidr,
               mac_a="02:00:00:00:77:01", mac_b="02:00:00:00:77:02")
    return ns


def scenario_find():
    ns = camera_pair("10.77.0.2/24")
    fake_camera(ns, "vk1")
    devices, _ = probe(CLIENT, "find")
    expect(len(devices) == 1, f"devices: {devices}")
    name, address, mask, vender, model = devices[0]
    expect(re.fullmatch(r"([0-9A-F]{2}:){5}[0-9A-F]{2} 02:00:00:00:77:01", name), f"DeviceName {name}")
    expect(address == "10.77.0.2", f"IP {address}")
    expect(vender != "" and model != "", f"Vender {vender!r}, Model {model!r}")


def scenario_two_adapters():
    ns = f"{PREFIX}k"
    netns.add_namespace(ns)
    netns.ip("-n", ns, "link", "add", "br0", "type", "bridge")
    for n, client in ((1, "10.77.0.1/24"), (2, "10.77.0.3/24")):
        netns.veth(CLIENT, f"vc{n}", client, ns, f"vk{n}", None, mac_a=f"02:00:00:00:77:{n:02x}")
        netns.ip("-n", ns, "link", "set", f"vk{n}", "master", "br0")
    netns.ip("-n", ns, "addr", "add", "10.77.0.2/24", "dev", "br0")
    netns.ip("-n", ns, "link", "set", "br0", "up")
    for key in ("arp_ignore=1", "arp_announce=2", "rp_filter=0"):
        subprocess.run(["ip", "netns", "exec", CLIENT, "sysctl", "-qw", f"net.ipv4.conf.all.{key}"], timeout=20)
    fake_camera(ns, "br0")
    devices, _ = probe(CLIENT, "find")
    names = sorted(d[0] for d in devices)
    camera = names[0].split()[0] if names else ""
    expect(names == [f"{camera} 02:00:00:00:77:01", f"{camera} 02:00:00:00:77:02"], f"devices: {devices}")


def scenario_off_subnet():
    ns = camera_pair("192.168.5.2/24", "192.168.77.1/24")
    netns.ip("-n", ns, "route", "add", "192.168.77.0/24", "dev", "vk1")
    netns.ip("-n", CLIENT, "route", "add", "192.168.5.0/24", "dev", "vc1")
    for taken in ("192.168.77.254", "192.168.77.253"):
        netns.ip("-n", CLIENT, "neigh", "add", taken, "lladdr", "02:00:00:00:99:99", "dev", "vc1", "nud", "permanent")
    if shutil.which("tshark") is None:
        skip("tshark is not installed")
    capture_file = os.path.join(scratch, "forceip.pcap")
    capture = netns.Capture(ns, "vk1", "udp port 3956", capture_file, ("192.168.77.1", 3956))
    fake_camera(ns, "vk1")
    devices, _ = probe(CLIENT, "find")
    expect([d[1:3] for d in devices] == [["192.168.77.252", "255.255.255.0"]], f"devices: {devices}")
    capture.stop()
    out = subprocess.run(["tshark", "-r", capture_file, "-Y", "gvcp.cmd.command == 0x0004", "-T", "fields",
                          "-E", "separator=|", "-e", "gvcp.cmd.forceip.ip", "-e", "gvcp.cmd.forceip.subnetmask"],
                         capture_output=True, text=True, timeout=60).stdout
    print(f"FORCEIP: {out}")
    expect("192.168.77.252|255.255.255.0" in out.splitlines(), f"FORCEIP captured: {out!r}")


def scenario_stream():
    ns = CLIENT
    fake_camera(ns, "lo")
    db = os.path.join(scratch, "tree.db")
    server = netns.start(ns, [SERVER, "--db", db, "--tcp", "--port", "22136"], stdin=subprocess.PIPE,
                         stdout=subprocess.PIPE, text=True)
    # "tcp 22136" then "ready"; a server that fails ends its output instead (read whole lines, as
    # both may arrive in one read).
    lines = [server.stdout.readline().strip() for _ in range(2)]
    expect(lines == ["tcp 22136", "ready"], f"the resource-tree server did not start: {lines}")
    _, values = probe(ns, "stream", "127.0.0.1", 0, 2)
    expect(values.get("open") == "1", "Open failed with the camera missed by discovery")
    expect(values.get("restree") == "1", "no resource tree with Control 0")
    expect(values.get("genicam") == "0", "features handed out with Control 0")
    expect(values.get("pixelformat") == "1" and values.get("framesize") == "1", f"setup: {values}")
    expect(int(values.get("frames", "0")) >= 10, f"frames in 2 s: {values.get('frames')}")
    expect(values.get("size") == str(640 * 480 * 2), f"frame size {values.get('size')}")
    _, values = probe(ns, "stream", "127.0.0.1", 2, 2)
    expect(values.get("restree") == "0" and values.get("genicam") == "1", f"Control 2: {values}")
    expect(int(values.get("frames", "0")) >= 10, f"frames in 2 s with Control 2: {values.get('frames')}")


def scenario_link_loss():
    ns = CLIENT
    camera = fake_camera(ns, "lo")

    def stop_and_continue(proc):
        """The camera stops once streaming has started and goes on once the device has paused."""
        lines = []
        for wanted, then in (("start ", signal.SIGSTOP), ("paused-seen ", signal.SIGCONT)):
            while not lines or not lines[-1].startswith(wanted):
                line = netns.read_line(proc.stdout, 60)
                if not line:
                    return lines
                lines.append(line)
            camera.send_signal(then)
        return lines

    # The probe ends once 20 frames have come since the device ran again; 60 s bounds it.
    _, values = probe(ns, "linkloss", "127.0.0.1", 60, during=stop_and_continue)
    expect(values.get("start") == "1", "streaming did not start")
    expect(values.get("paused") == "1", "the device was never seen paused while the camera stood still")
    expect(values.get("resumed") == "1" and values.get("callback") == "1", f"not resumed as before: {values}")
    expect(int(values.get("late", "0")) >= 20, f"frames since the device ran again: {values.get('late')}")


# One command time-out of the control channel (three transmissions of a second), and what
# scheduling adds to it.
ONE_COMMAND_MS = 3000 + 500


def scenario_kill_restart():
    ns = CLIENT
    cameras = [fake_camera(ns, "lo")]

    def kill_and_restart(proc):
        lines = []
        for wanted in ("counted ", "lost "):
            while not lines or not lines[-1].startswith(wanted):
                line = netns.read_line(proc.stdout, 60)
                if not line:
                    return lines
                lines.append(line)
            if wanted == "counted ":
                # Once 100 frames have arrived, the camera goes away.
                killed = cameras[-1]
                killed.kill()
                killed.wait(timeout=10)
                restart_at = time.monotonic() + 3
            else:
                # 3 s after the kill (the loss shows before that), a new camera with its defaults.
                time.sleep(max(0.0, restart_at - time.monotonic()))
                cameras.append(fake_camera(ns, "lo"))
        return lines

    _, values = probe(ns, "restart", "127.0.0.1", 40, during=kill_and_restart)
    expect(values.get("start") == "1", "streaming did not start")
    expect(values.get("lost") == "1", "the loss was never reported")
    expect(values.get("wrong") == "0", f"frames of another size reached the callback: {values.get('wrong')}")
    early = int(values.get("early", "0"))
    expect(early >= 100, f"frames before the loss: {early} of 100")
    if values.get("back") == "1":
        late = int(values.get("late", "0"))
        expect(late >= 60, f"frames after the resume: {late} of 60")
    else:
        expect(values.get("stayed") == "1" and values.get("why", "-") != "-", f"neither resumed nor told why: {values}")


def scenario_kill_stop():
    ns = CLIENT
    camera = fake_camera(ns, "lo")
    env = dict(os.environ, HOME=scratch)
    proc = subprocess.Popen(["ip", "netns", "exec", ns, PROBE, plugin_folder(), "stoplate", "127.0.0.1"],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
    line = ""
    while True:
        line = netns.read_line(proc.stdout, 60)
        if not line or line.startswith("start "):
            break
    expect(line.startswith("start 1"), f"streaming did not start: {line!r}")
    camera.kill()
    camera.wait(timeout=10)
    # The stop comes 1 s after the camera has gone, before the heartbeat can have noticed.
    time.sleep(1)
    proc.stdin.write("stop\n")
    proc.stdin.flush()
    stdout, stderr = proc.communicate(timeout=60)
    print(f"probe stoplate: {stdout}{stderr}")
    values = {l.split(" ", 1)[0]: l.split(" ", 1)[1] for l in stdout.splitlines() if " " in l}
    expect(values.get("stopped") == "1", "StopContinuous failed")
    expect(int(values.get("stop-ms", "99999")) < ONE_COMMAND_MS, f"StopContinuous took {values.get('stop-ms')} ms")
    expect(int(values.get("close-ms", "99999")) < ONE_COMMAND_MS, f"Close took {values.get('close-ms')} ms")
    expect(values.get("wrong") == "0", "frames of another size reached the callback")


SCENARIOS = {
    "find": scenario_find,
    "two-adapters": scenario_two_adapters,
    "off-subnet": scenario_off_subnet,
    "stream": scenario_stream,
    "link-loss": scenario_link_loss,
    "kill-restart": scenario_kill_restart,
    "kill-stop": scenario_kill_stop,
}

if __name__ == "__main__":
    try:
        code = netns.run(SCENARIOS, __doc__, CLIENT)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    sys.exit(code)
