#!/usr/bin/python3
"""The IP settings tool's model against the fake GigE Vision camera of aravis-tools, in network
namespaces this test creates (skipped, 77, where they cannot be made or a peer is missing).

  test_camnetsetup_cameras.py <scenario>    scenarios: scan, no-transport, apply-persistent,
                                            apply-dhcp, apply-elsewhere, apply-refused-mask,
                                            pure-gev

The probe (camnetsetup_probe) runs in the client namespace over a scenario prefix: the build's
libraries with the GigE Vision plug-in and the test camera kind "KDW-SC" of the panel tests'
plug-in, which claims GigE Vision devices, and no other camera plug-in. Each camera sits in a
namespace of its own at 10.233.<n>.2 behind the client's 10.233.<n>.1 and serves ipcamera.xml (or
a variant written here), which puts the six configuration features on the bootstrap registers;
arv-tool reads them back by name.
"""
import fnmatch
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
TOOL = "arv-tool-0.8"
LIB = os.environ.get("TYX_LIB_DIR", "")
BIN = os.environ.get("TYX_BIN_DIR", "")
TEST_PLUGINS = os.path.join(os.environ.get("TYX_BUILD_DIR", ""), "tests", "plugins")
PROBE = os.path.join(BIN, "camnetsetup_probe")
PREFIX = f"tyxcns{os.getpid()}"
CLIENT = f"{PREFIX}c"
DESCRIPTION = os.path.join(HERE, "ipcamera.xml")
scratch = tempfile.mkdtemp(prefix="tyx-camnetsetup-")

# Camera plug-ins of the suite, which the loader would take from the libraries' folder.
SUITE_PLUGINS = ("libtyxcam?*.so",)
LIBRARIES = ("libtyxcam.so",)


def prefix(with_gev=True, pure_gev=False):
    """lib/ with links to the build's libraries, the test kind "KDW-SC", unless told otherwise the
    GigE Vision plug-in, and when asked the test transport "PureGEV"."""
    lib = os.path.join(scratch, f"lib-{int(with_gev)}{int(pure_gev)}")
    if os.path.isdir(lib):
        return lib
    os.makedirs(lib)
    for name in sorted(os.listdir(LIB)):
        if not name.endswith(".so"):
            continue
        if name not in LIBRARIES and any(fnmatch.fnmatchcase(name, p) for p in SUITE_PLUGINS):
            continue
        os.symlink(os.path.join(LIB, name), os.path.join(lib, name))
    plugins = [os.path.join(TEST_PLUGINS, "libtyxcamTestPanel.so")]
    if with_gev:
        plugins.append(os.path.join(LIB, "libtyxcamGEV.so"))
    if pure_gev:
        plugins.append(os.path.join(TEST_PLUGINS, "libtyxcamTestPureGev.so"))
    for path in plugins:
        os.symlink(path, os.path.join(lib, os.path.basename(path)))
    return lib


def description(name, edit=None):
    """ipcamera.xml, or a copy changed by edit(text) kept in the scratch folder."""
    if edit is None:
        return DESCRIPTION
    path = os.path.join(scratch, name + ".xml")
    with open(DESCRIPTION) as f:
        text = edit(f.read())
    with open(path, "w") as f:
        f.write(text)
    return path


def camera(n, genicam=DESCRIPTION, registers=None):
    """A fake camera at 10.233.<n>.2 serving genicam, with registers (address: value) written."""
    for program in (CAMERA, TOOL):
        if shutil.which(program) is None:
            skip(f"{program} is not installed (Debian packages aravis-tools, aravis-tools-cli)")
    ns = f"{PREFIX}k{n}"
    netns.add_namespace(ns)
    netns.veth(CLIENT, f"vc{n}", f"10.233.{n}.1/24", ns, f"vk{n}", f"10.233.{n}.2/24",
               mac_a=f"02:00:00:00:{n:02x}:01", mac_b=f"02:00:00:00:{n:02x}:02")
    proc = netns.start(ns, [CAMERA, "-i", f"vk{n}", "-g", genicam], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    expect(netns.wait_for_udp_port(3956, proc), "the fake camera did not bind its control port")
    if registers:
        arv_tool(n, "control", *[f"R[0x{a:x}]=0x{v:x}" for a, v in registers.items()])
    return ns


def arv_tool(n, *args):
    result = subprocess.run(["ip", "netns", "exec", CLIENT, TOOL, "-a", f"10.233.{n}.2", *args],
                            capture_output=True, text=True, timeout=30)
    return result.stdout


def features(n):
    """The six features as arv-tool reads them: name -> text after " = " up to the first blank."""
    names = ["GevCurrentIPAddress", "GevPersistentIPAddress", "GevPersistentSubnetMask",
             "GevPersistentDefaultGateway", "GevCurrentIPConfigurationDHCP", "GevCurrentIPConfigurationPersistentIP"]
    out = arv_tool(n, "control", *names)
    values = {}
    for line in out.splitlines():
        if " = " in line:
            name, value = line.split(" = ", 1)
            values[name.strip()] = value.split()[0]
    print(f"arv-tool: {values}")
    return values


def probe(*args, with_gev=True, pure_gev=False):
    env = dict(os.environ, HOME=scratch, LD_LIBRARY_PATH=prefix(with_gev, pure_gev))
    result = subprocess.run(["ip", "netns", "exec", CLIENT, PROBE, *map(str, args)], capture_output=True,
                            text=True, env=env, timeout=180)
    print(f"probe {args}: {result.stdout}{result.stderr}")
    expect(result.returncode == 0, f"probe {args} exited {result.returncode}")
    lines = result.stdout.splitlines()
    cameras = sorted(tuple(line.split(" ", 1)[1].split("|")[1:]) for line in lines if line.startswith("camera "))
    values = {line.split(" ", 1)[0]: line.split(" ", 1)[1] for line in lines if " " in line}
    return cameras, values


# A camera at 10.233.1.2 whose persistent address 10.233.1.100/16 via .254 is set, with both boot
# modes on.
PERSISTENT = {0x64C: 0x0AE90164, 0x65C: 0xFFFF0000, 0x66C: 0x0AE901FE, 0x14: 0x3}


def scenario_scan():
    camera(1, registers=PERSISTENT)
    camera(2, registers={0x64C: 0x0AE90263, 0x65C: 0xFFFFFF00, 0x66C: 0x0AE90201, 0x14: 0x2})
    # Left out: one lacks the gateway feature, one serves a description that does not load.
    camera(3, description("nogateway", lambda t: "\n".join(
        line for line in t.splitlines() if "GevPersistentDefaultGateway" not in line)), registers=PERSISTENT)
    camera(4, description("broken", lambda t: t.replace("</RegisterDescription>", "<IntReg")), registers=PERSISTENT)
    cameras, values = probe("scan")
    expect(cameras == [("10.233.1.2", "0", "10.233.1.100", "255.255.0.0", "10.233.1.254"),
                       ("10.233.2.2", "1", "10.233.2.99", "255.255.255.0", "10.233.2.1")], f"cameras: {cameras}")
    expect(values.get("selected") == "0", f"selected {values.get('selected')}")
    expect(values.get("interfaces") == "GigE-Vision", f"interfaces: {values.get('interfaces')}")


def scenario_no_transport():
    camera(1, registers=PERSISTENT)
    cameras, values = probe("scan", with_gev=False)
    expect(cameras == [] and values.get("selected") == "-1", f"without the GigE Vision plug-in: {cameras} {values}")
    expect(values.get("interfaces") == "", f"interfaces: {values.get('interfaces')}")


def scenario_apply_persistent():
    camera(1, registers=PERSISTENT)
    _, values = probe("apply", 0, "10.233.1.2", "255.255.255.0", "10.233.1.1")
    expect(values.get("applied") == "1", f"apply: {values}")
    expect(values.get("cameras") == "1 scanning 0", f"the list after the apply: {values.get('cameras')}")
    read = features(1)
    expect(read.get("GevPersistentIPAddress") == str(0x0AE90102) and read.get("GevPersistentSubnetMask") == str(
        0xFFFFFF00) and read.get("GevPersistentDefaultGateway") == str(0x0AE90101), f"persistent values: {read}")
    expect(read.get("GevCurrentIPConfigurationDHCP") == "false" and read.get(
        "GevCurrentIPConfigurationPersistentIP") == "true", f"boot mode: {read}")


def scenario_apply_dhcp():
    camera(1, registers=PERSISTENT)
    _, values = probe("apply", 1, "10.233.1.77", "255.255.255.0", "10.233.1.1")
    expect(values.get("applied") == "1", f"apply: {values}")
    read = features(1)
    # The persistent values are written also when DHCP is chosen.
    expect(read.get("GevPersistentIPAddress") == str(0x0AE9014D), f"persistent address: {read}")
    expect(read.get("GevCurrentIPConfigurationDHCP") == "true" and read.get(
        "GevCurrentIPConfigurationPersistentIP") == "false", f"boot mode: {read}")


def scenario_apply_elsewhere():
    # The device is opened at the new address: it forces it on the camera, which stays where it
    # is (the fake camera keeps its address), so the open fails and nothing is written.
    ns = camera(1, registers=PERSISTENT)
    if shutil.which("tshark") is None:
        skip("tshark is not installed")
    capture_file = os.path.join(scratch, "forceip.pcap")
    capture = netns.Capture(ns, "vk1", "udp port 3956", capture_file, ("10.233.1.1", 3956))
    _, values = probe("apply", 0, "10.233.1.50", "255.255.255.0", "10.233.1.1")
    capture.stop()
    expect(values.get("applied") == "0", f"apply at an address the camera does not take: {values}")
    out = subprocess.run(["tshark", "-r", capture_file, "-Y", "gvcp.cmd.command == 0x0004", "-T", "fields",
                          "-e", "gvcp.cmd.forceip.ip"], capture_output=True, text=True, timeout=60).stdout
    print(f"FORCEIP: {out}")
    expect("10.233.1.50" in out.split(), f"no FORCEIP to the new address: {out!r}")
    read = features(1)
    expect(read.get("GevPersistentIPAddress") == str(0x0AE90164) and read.get(
        "GevCurrentIPConfigurationPersistentIP") == "true", f"the camera changed: {read}")


def scenario_apply_refused_mask():
    # The mask cannot be written: the address before it is, the boot mode after it is not.
    def read_only_mask(text):
        lines = text.splitlines()
        return "\n".join(line.replace("<AccessMode>RW</AccessMode>", "<AccessMode>RO</AccessMode>")
                         if "GevPersistentSubnetMask" in line else line for line in lines)
    camera(1, description("readonlymask", read_only_mask), registers={**PERSISTENT, 0x14: 0x2})
    _, values = probe("apply", 0, "10.233.1.2", "255.255.255.0", "10.233.1.1")
    expect(values.get("applied") == "0", f"apply with a read-only mask: {values}")
    read = features(1)
    expect(read.get("GevPersistentIPAddress") == str(0x0AE90102), f"address: {read}")
    expect(read.get("GevPersistentSubnetMask") == str(0xFFFF0000), f"mask: {read}")
    expect(read.get("GevCurrentIPConfigurationDHCP") == "true" and read.get(
        "GevCurrentIPConfigurationPersistentIP") == "false", f"the boot mode changed: {read}")


def scenario_pure_gev():
    # The transport "PureGEV" comes first when present, and its camera is opened through it under
    # GenICam control (its device refuses any other).
    camera(1, registers=PERSISTENT)
    cameras, values = probe("scan", pure_gev=True)
    expect(values.get("interfaces") == "PureGEV,GigE-Vision", f"interfaces: {values.get('interfaces')}")
    expect(cameras == [("10.233.1.2", "0", "10.233.1.100", "255.255.0.0", "10.233.1.254"),
                       ("10.233.9.2", "1", "10.233.9.100", "255.255.255.0", "10.233.9.1")], f"cameras: {cameras}")


SCENARIOS = {
    "scan": scenario_scan,
    "no-transport": scenario_no_transport,
    "apply-persistent": scenario_apply_persistent,
    "apply-dhcp": scenario_apply_dhcp,
    "apply-elsewhere": scenario_apply_elsewhere,
    "apply-refused-mask": scenario_apply_refused_mask,
    "pure-gev": scenario_pure_gev,
}

if __name__ == "__main__":
    try:
        code = netns.run(SCENARIOS, __doc__, CLIENT)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    sys.exit(code)
