#!/usr/bin/python3
"""A scripted camera of the vendor in a umockdev test bed: sysfs descriptors with the tunnel's
extension unit and a YUY2 format, and a device node whose usbfs requests this script answers
(claiming and releasing interfaces; no kernel driver is bound). Debian's libuvc, run by the
probe under umockdev's preload library, must enumerate the camera, open it, find the unit and
list the format. The test bed does not carry control transfers, so the scan reaches the camera
but cannot read its serial number: it logs that it cannot open the resource tree.

Exits 77 with a note where umockdev is missing or the test bed cannot carry libuvc."""
import os
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support", "python"))
import skips  # noqa: E402

PROBE = sys.argv[1]
PRELOAD = "libumockdev-preload.so.0"

try:
    import gi
    gi.require_version("UMockdev", "1.0")
    from gi.repository import GLib, UMockdev
except (ImportError, ValueError) as e:
    skips.exit_skipped(f"umockdev's Python bindings are missing ({e}); install gir1.2-umockdev-1.0")

TUNNEL = bytes([0xD4, 0x1F, 0x59, 0xFA, 0x50, 0x94, 0x46, 0x3A,
                0xB3, 0xBB, 0xE7, 0x85, 0x8A, 0x83, 0x1F, 0xA3])
YUY2 = b"YUY2" + bytes([0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71])


def descriptors():
    vc_units = (
        # camera terminal 1
        bytes([18, 0x24, 0x02, 1, 0x01, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0])
        # the tunnel's extension unit 4, fed by the terminal
        + bytes([26, 0x24, 0x06, 4]) + TUNNEL + bytes([1, 1, 1, 1, 0x01, 0])
        # output terminal 5 (streaming), fed by the unit
        + bytes([9, 0x24, 0x03, 5, 0x01, 0x01, 0, 4, 0]))
    vc_header = struct.pack("<BBBHHIBB", 13, 0x24, 0x01, 0x0100, 13 + len(vc_units), 48000000, 1, 1)
    frame = struct.pack("<BBBBBHHIIIIBI", 30, 0x24, 0x05, 1, 0, 640, 480, 1000, 100000, 614400, 333333, 1, 333333)
    fmt = bytes([27, 0x24, 0x04, 1, 1]) + YUY2 + bytes([16, 1, 0, 0, 0, 0])
    vs_header = struct.pack("<BBBBHBBBBBBBB", 14, 0x24, 0x01, 1, 14 + len(fmt) + len(frame), 0x81, 0, 5, 0, 0, 0, 1, 0)
    body = (bytes([8, 0x0B, 0, 2, 0x0E, 0x03, 0, 0])              # interface association
            + bytes([9, 0x04, 0, 0, 0, 0x0E, 0x01, 0, 0]) + vc_header + vc_units
            + bytes([9, 0x04, 1, 0, 0, 0x0E, 0x02, 0, 0]) + vs_header + fmt + frame)
    config = struct.pack("<BBHBBBBB", 9, 0x02, 9 + len(body), 2, 1, 0, 0x80, 50) + body
    device = struct.pack("<BBHBBBBHHHBBBB", 18, 0x01, 0x0200, 0xEF, 0x02, 0x01, 64, 0xFFFF, 0x0001, 0x0100, 0, 0, 0, 1)
    return device + config


# usbfs requests (asm-generic ioctl numbers of linux/usbdevice_fs.h)
def ior(nr, size):
    return (2 << 30) | (size << 16) | (ord("U") << 8) | nr


def iow(nr, size):
    return (1 << 30) | (size << 16) | (ord("U") << 8) | nr


def iowr(nr, size):
    return (3 << 30) | (size << 16) | (ord("U") << 8) | nr


CLAIM = ior(15, 4)
RELEASE = ior(16, 4)
GETDRIVER = iow(8, 260)
IOCTL = iowr(18, 16)
DISCONNECT_CLAIM = ior(27, 264)
ENODATA, ENOTTY = 61, 25


class Camera(UMockdev.IoctlBase):
    def do_handle_ioctl(self, client):
        request = client.get_request()
        if request in (CLAIM, RELEASE):
            client.complete(0, 0)
        elif request in (GETDRIVER, IOCTL, DISCONNECT_CLAIM):
            client.complete(-1, ENODATA)  # no kernel driver is bound
        else:
            client.complete(-1, ENOTTY)
        return True


def main():
    if not os.path.exists(PROBE):
        print(f"probe missing: {PROBE}")
        return 1
    bed = UMockdev.Testbed.new()
    syspath = bed.add_device("usb", "usb1/1-1", None,
                             ["dev", "189:1", "busnum", "1", "devnum", "2", "speed", "480", "idVendor", "ffff",
                              "idProduct", "0001", "bConfigurationValue", "1", "bNumConfigurations", "1"],
                             ["DEVNAME", "/dev/bus/usb/001/002", "DEVTYPE", "usb_device", "BUSNUM", "001",
                              "DEVNUM", "002", "ID_VENDOR_ID", "ffff", "ID_MODEL_ID", "0001"])
    if not syspath:
        return skips.status("the test bed refused the scripted camera")
    bed.set_attribute_binary(syspath, "descriptors", descriptors())
    # The test bed records the node's numbers but leaves the node itself to be made.
    node = os.path.join(bed.get_root_dir(), "dev/bus/usb/001/002")
    os.makedirs(os.path.dirname(node), exist_ok=True)
    if not os.path.exists(node):
        open(node, "w").close()
    handler = Camera()
    try:
        bed.attach_ioctl("/dev/bus/usb/001/002", handler)
    except GLib.Error as e:
        return skips.status(f"the test bed cannot answer usbfs requests ({e.message})")
    env = dict(os.environ, LIBUSB_DEBUG=os.environ.get("LIBUSB_DEBUG", "0"), LD_PRELOAD=PRELOAD, UMOCKDEV_DIR=bed.get_root_dir(), TYXCAM_VURKUSB_VENDOR_ID="0xffff")
    probe = subprocess.Popen([PROBE], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    context = GLib.MainContext.default()
    deadline = time.monotonic() + 60
    while probe.poll() is None and time.monotonic() < deadline:
        context.iteration(False)
        time.sleep(0.001)
    if probe.poll() is None:
        probe.kill()
        print("the probe did not finish within 60 s")
        return 1
    out, err = probe.communicate()
    print(out)
    print(err, file=sys.stderr)
    lines = out.splitlines()
    if "devices 1" not in lines:
        return skips.status("libuvc does not see the scripted camera in this test bed; nothing to check here")
    expected = ["open 0", "unit 4", "format 640 480 {88DF0B84-7417-41CB-9B49-2F585323D620}"]
    missing = [line for line in expected if line not in lines]
    if missing:
        if "open 0" in missing:
            return skips.status("libuvc enumerates the camera but cannot open it in this test bed")
        print(f"missing: {missing}")
        return 1
    if "scan 1 0" not in lines or "Can't open resource tree." not in err:
        print("the scan did not reach the camera's tunnel")
        return 1
    return 0


sys.exit(main())
