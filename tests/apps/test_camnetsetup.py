#!/usr/bin/python3
"""The IP settings tool under Xvfb against the fake GigE Vision camera of aravis-tools: the
window found by its title, of fixed size with the eight-size icon; the camera listed and
selected with its settings; the address rows disabled while DHCP is chosen and "Apply" while the
settings are invalid; the subnet-mask
question with Yes, No and Cancel; "Failed to apply settings."; closing refused while an apply
runs and while a scan runs; screenshots against their goldens.

The script moves into a network namespace of its own (as the client) and puts the camera in a
second one at 10.233.1.2, behind the client's 10.233.1.1, serving camnetsetup/ipcamera.xml; the
program runs over a scenario prefix with the GigE Vision plug-in and the test kind "KDW-SC" as
its only camera plug-ins. Skipped (77) where namespaces cannot be made or a peer is missing.

    test_camnetsetup.py --bin <build bin> --golden <folder> --review <folder> --lib <build lib>
                        --plugins <test plug-in pool>
"""
import fnmatch
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support", "python"))
import appdriver  # noqa: E402
import netns  # noqa: E402
from appdriver import CProgram, program_path  # noqa: E402
import skips  # noqa: E402

TITLE = "Cam Net Setup"
CAMERA = "arv-fake-gv-camera-0.8"
TOOL = "arv-tool-0.8"
DESCRIPTION = os.path.join(HERE, "camnetsetup", "ipcamera.xml")
CAMERA_NS = f"tyxcnsw{os.getpid()}"
ICON_SIZES = [(n, n) for n in (16, 24, 32, 48, 64, 128, 256, 512)]
# Persistent 10.233.1.100/255.255.0.0 via 10.233.1.254, both boot modes on: shown as "Use the
# following IP Address", and the mask is not the class-A default the address recommends.
PERSISTENT = {0x64C: 0x0AE90164, 0x65C: 0xFFFF0000, 0x66C: 0x0AE901FE, 0x14: 0x3}

# Positions in the window (534 x 332 with the test fonts).
SIZE = (534, 332)
CAMERA_ROW = (100, 17)
DHCP_RADIO = (250, 74)
PERSISTENT_RADIO = (250, 120)
IP_FIELD = (445, 166)
GATEWAY_FIELD = (445, 258)
APPLY = (475, 303)
RESCAN = (115, 303)
# The buttons of the subnet-mask question and of the error message.
QUESTION_YES = (141, 231)
QUESTION_NO = (266, 231)
QUESTION_CANCEL = (392, 231)
ERROR_OK = (317, 203)

# The background of a "vurkstyle" button at rest (platform/vurkstyle/Button.qml).
VURKSTYLE_BUTTON = "#48484F"
HIGHLIGHT = "#48484F"
TEXT = "#FAFAFA"
# The camera list and its middle, where the text of an empty list is (the rows of a list that
# holds cameras start at its top; the goldens of such lists hold no text there).
LIST = (12, 12, 200, 270)
TEXT_LINES = (12, 120, 200, 60)
BAR = "#1780EC"


def channels(colour):
    return [int(colour[i:i + 2], 16) for i in (1, 3, 5)]


def arv_tool(*args):
    return subprocess.run([TOOL, "-a", "10.233.1.2", *args], capture_output=True, text=True, timeout=30).stdout


def registers():
    """The camera's persistent address, mask, gateway and boot-mode word."""
    values = {}
    for line in arv_tool("control", "R[0x64C]", "R[0x65C]", "R[0x66C]", "R[0x14]").splitlines():
        if " = " in line:
            name, value = line.split(" = ", 1)
            values[int(name.strip()[2:-1], 16)] = int(value.split()[0], 16)
    return values


class CPrefix:
    """lib/ with links to the build's libraries, the GigE Vision plug-in and the test kind."""

    def __init__(self):
        self.folder = tempfile.TemporaryDirectory(prefix="tyx-camnetsetup-")
        self.lib = os.path.join(self.folder.name, "lib")
        os.makedirs(self.lib)
        for name in sorted(os.listdir(appdriver.OPTIONS.lib)):
            if name.endswith(".so") and (name == "libtyxcam.so" or not fnmatch.fnmatchcase(name, "libtyxcam?*.so")):
                os.symlink(os.path.join(appdriver.OPTIONS.lib, name), os.path.join(self.lib, name))
        os.symlink(os.path.join(appdriver.OPTIONS.lib, "libtyxcamGEV.so"), os.path.join(self.lib, "libtyxcamGEV.so"))
        os.symlink(os.path.join(appdriver.OPTIONS.plugins, "libtyxcamTestPanel.so"),
                   os.path.join(self.lib, "libtyxcamTestPanel.so"))

    def run(self):
        return CProgram(program_path("CamNetSetup"), library_path=self.lib, name="CamNetSetup")


def setUpModule():
    for program in (CAMERA, TOOL):
        if shutil.which(program) is None:
            skips.skip_case(f"{program} is not installed")
    try:
        netns.isolate()
        netns.add_namespace(CAMERA_NS)
        netns.ip("link", "add", "vc1", "type", "veth", "peer", "name", "vk1", "netns", CAMERA_NS)
        netns.ip("link", "set", "vc1", "address", "02:00:00:00:01:01")
        netns.ip("addr", "add", "10.233.1.1/24", "dev", "vc1")
        netns.ip("link", "set", "vc1", "up")
        netns.ip("-n", CAMERA_NS, "link", "set", "vk1", "address", "02:00:00:00:01:02")
        netns.ip("-n", CAMERA_NS, "addr", "add", "10.233.1.2/24", "dev", "vk1")
        netns.ip("-n", CAMERA_NS, "link", "set", "vk1", "up")
    except (netns.SetupError, subprocess.CalledProcessError) as error:
        netns.cleanup()
        skips.skip_case(f"no test network: {error}")


def tearDownModule():
    netns.cleanup()


class CamNetSetupTest(unittest.TestCase):
    def setUp(self):
        self.camera = netns.start(CAMERA_NS, [CAMERA, "-i", "vk1", "-g", DESCRIPTION], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        self.assertTrue(netns.wait_for_udp_port(3956, self.camera), "the fake camera did not bind its port")
        arv_tool("control", *[f"R[0x{a:x}]=0x{v:x}" for a, v in PERSISTENT.items()])
        self.prefix = CPrefix()

    def tearDown(self):
        self.camera.kill()
        self.camera.wait(timeout=10)
        self.prefix.folder.cleanup()

    def shown(self, run, window, shot):
        return run.matches_golden(window, shot)

    def listed(self, run, window):
        """The window once the scan has listed and selected the camera (its row's bar shows)."""
        run.wait_for(lambda: appdriver.colour_pixels(run.screenshot(window, "camnetsetup-scan"), BAR) > 0,
                     "the camera listed")
        return self.shown(run, window, "camnetsetup-listed")

    def test_the_camera_is_listed_with_its_settings_and_dhcp_disables_the_address_rows(self):
        with self.prefix.run() as run:
            window = run.window(TITLE)
            self.assertEqual(run.window_size(window), SIZE)
            self.assertEqual(run.icon_sizes(window), ICON_SIZES)
            self.assertEqual(run.window_class(window)[1:], (TITLE,))
            shot = self.listed(run, window)
            self.assertGreater(appdriver.colour_pixels(shot, HIGHLIGHT), 0)
            self.assertEqual(appdriver.mean_colour(shot, 20, 288, 120, 3), VURKSTYLE_BUTTON)
            run.click(window, *DHCP_RADIO)
            self.shown(run, window, "camnetsetup-dhcp")
            run.click(window, *PERSISTENT_RADIO)
            self.shown(run, window, "camnetsetup-listed")
            # A scan of at least two discovery rounds of a second each: closing is refused during it.
            run.click(window, *RESCAN)
            run.close(window)
            self.listed(run, window)
            self.assertIsNone(run.process.poll(), run.output())
            # An empty gateway makes the settings invalid: "Apply" is disabled.
            run.click(window, *GATEWAY_FIELD)
            run.key(window, "ctrl+a", "BackSpace")
            self.shown(run, window, "camnetsetup-invalid")
            self.assertEqual(run.close_and_wait(window), 0, run.output())
        self.assertEqual(registers(), PERSISTENT)

    def test_the_mask_question_cancels_or_applies_the_recommended_mask(self):
        with self.prefix.run() as run:
            window = run.window(TITLE)
            self.listed(run, window)
            run.click(window, *APPLY)
            self.shown(run, window, "camnetsetup-question")
            run.click(window, *QUESTION_CANCEL)
            self.shown(run, window, "camnetsetup-listed")
            self.assertEqual(registers(), PERSISTENT)
            # The camera's own address, so that the apply reaches it there.
            run.click(window, *IP_FIELD)
            run.key(window, "ctrl+a")
            run.type_text(window, "10.233.1.2")
            run.click(window, *APPLY)
            run.click(window, *QUESTION_YES)
            written = {0x64C: 0x0AE90102, 0x65C: 0xFF000000, 0x66C: 0x0AE901FE, 0x14: 0x1}
            run.wait_for(lambda: registers() == written, "the apply")
            self.shown(run, window, "camnetsetup-applied")
            self.assertEqual(run.close_and_wait(window), 0, run.output())

    def test_a_failed_apply_says_so_and_closing_waits_for_it(self):
        with self.prefix.run() as run:
            window = run.window(TITLE)
            self.listed(run, window)
            # An address the camera does not take: the open there fails.
            run.click(window, *IP_FIELD)
            run.key(window, "ctrl+a")
            run.type_text(window, "10.233.1.50")
            run.click(window, *APPLY)
            run.click(window, *QUESTION_NO)
            # Closing is refused while the apply runs: the window stays, and the program with it.
            run.close(window)
            applying = self.shown(run, window, "camnetsetup-applying")
            run.wait_for(lambda: appdriver.compare(run.screenshot(window, "camnetsetup-waiting"), applying,
                                                   appdriver.DEFAULT_FUZZ) > appdriver.DEFAULT_ALLOWANCE,
                         "the end of the apply")
            self.assertIsNone(run.process.poll(), run.output())
            self.shown(run, window, "camnetsetup-failed")
            run.click(window, *ERROR_OK)
            self.shown(run, window, "camnetsetup-elsewhere")
            self.assertEqual(registers(), PERSISTENT)
            self.assertEqual(run.close_and_wait(window), 0, run.output())

    def test_a_scan_that_finds_no_camera_says_so(self):
        self.camera.kill()
        self.camera.wait(timeout=10)
        with self.prefix.run() as run:
            window = run.window(TITLE)

            def said():
                # Light text in the middle of the list's dark ground, once the window is drawn.
                shot = run.screenshot(window, "camnetsetup-none")
                dark = max(channels(appdriver.mean_colour(shot, *LIST))) < 0x60
                return dark and appdriver.region_colour_pixels(shot, TEXT, TEXT_LINES) > 30 and shot
            shot = run.wait_for(said, "the empty list's text")
            self.assertEqual(appdriver.colour_pixels(shot, BAR), 0)
            # The scan has ended: the window closes at once.
            self.assertEqual(run.close_and_wait(window), 0, run.output())


if __name__ == "__main__":
    appdriver.run_tests(extra=("lib", "plugins"))
